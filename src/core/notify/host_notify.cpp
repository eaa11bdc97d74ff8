#include "core/notify/api/host_notify.h"

#include "core/api/core.h"
#include "core/api/main_panel_page.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/main_panel.h"
#include "platform/taskline/async_loops.h"

namespace {

constexpr GUID kFrameExtensionPoint = "067869B8-0850-4696-B127-770212BCCB1B"_guid;
constexpr char16_t kFrameExtensionTarget[] = u"3CA43F6E-80C5-489B-85EB-0BB46ADEB264";
constexpr char16_t kDefaultName[] = u"default";

}  // namespace

int NotifyPluginCoreExtension(const GUID* point, const GUID* target, LPCWSTR name, IMVData* data) {
  ComPtr<IMVCore> core;
  if (!point || !target || !SKCommon::API::GetPluginCore(core.Put()) || !core) return 0;
  return SUCCEEDED(core->NotifyExtension(*point, *target, name, data)) ? 1 : 0;
}

void NotifyFrameExtension() {
  GUID target{};
  Util::Com::GuidFromString(kFrameExtensionTarget, &target);
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  if (!data) return;
  NotifyPluginCoreExtension(&kFrameExtensionPoint, &target, kDefaultName, data.get());
}

void NotifyHotKeySettingChanged() {
  NotifyPluginCoreExtension(&kMainPanelPagePoint, &MainPanelPage::ID::guidSkrib, kDefaultName, nullptr);
  PostMainThreadTask(&ReloadHotKeyConfig, kHotKeyReloadDelayMs);
}

void PostMainThreadTask(void (*task)(), std::int64_t delay_ms) {
  auto run = [task] {
    if (task) task();
  };
  Taskline::MessageLoop* loop = Util::Misc::IsInitAsyncMsgLoop() ? Util::Misc::GetMainThreadLoop() : nullptr;
  if (!loop) {
    run();
    return;
  }
  if (delay_ms != 0) {
    loop->PostDelayedTask(run, delay_ms);
  } else {
    loop->PostTask(run);
  }
}
