#include "ui/publish/send_mode.h"

#include "core/api/core.h"
#include "platform/services/host_value_service.h"
#include "ui/base/api/msg_rich_static.h"

namespace publish {
namespace {
constexpr DWORD kSendModeOption = 17;
}  // namespace

DWORD ReadSendMode() {
  DWORD mode = kSendByCtrlEnter;
  QueryHostValue(kSendModeOption, 0, &mode);
  return mode == kSendByEnter ? kSendByEnter : kSendByCtrlEnter;
}

void WriteSendMode(DWORD mode) {
  if (ComPtr<IHostValueService> values = Util::Core::GetService<IHostValueService>())
    values->SetValue(kSendModeOption, 0, &mode);
}

}  // namespace publish
