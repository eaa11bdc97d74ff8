#include "zimo/services/tip_switch.h"

#include "platform/services/host_notify_hook.h"
#include "zimo/core/host_core.h"

namespace zimo {

namespace {

constexpr GUID kTipSwitchFilter = "082C23EB-DC8B-482B-A67D-913A4D181AD6"_guid;

}  // namespace

void NotifyTipSwitch(CHostCore& core, bool on) {
  // Kept first: a listener that starts later asks for it (IMainFrameState).
  core.set_tips_on(on);
  for (const auto& entry : core.extensions().Snapshot(ITipHookEvt::kIid)) {
    GUID filter{};
    ComPtr<ITipHookEvt> sink;
    if (FAILED(entry->GetRegistration(&filter, nullptr)) || filter != kTipSwitchFilter) continue;
    if (SUCCEEDED(entry->GetExtensionObject(ITipHookEvt::kIid, sink.PutVoid())) && sink) {
      sink->OnHostNotify(on ? 1 : 0, 0);
    }
  }
}

}  // namespace zimo
