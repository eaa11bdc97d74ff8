#include "ui/publish/private_result.h"

#include "core/api/environment.h"
#include "core/api/strings.h"
#include "ui/publish/publishing_wnd.h"

namespace publish {
namespace {

const char16_t* ResultText(BYTE check) {
  switch (check) {
    case 1:
      return u"Skrib_PrivateMsgRecver_TimeLimit";
    case 2:
      return u"Skrib_PrivateMsgRecver_FrequencyLimit";
    case 3:
    case 4:
      return u"Skrib_PrivateMsgRecver_NotFans";
    case 5:
    case 6:
      return u"Skrib_PrivateMsgRecver_Block";
    case 7:
      return u"Skrib_PrivateMsgRecver_InvalidFormat";
    case 8:
    case 9:
      return u"Skrib_PrivateMsgRecver_AccountNotExist";
    case 10:
      return u"Skrib_PrivateMsgRecver_QueryRelationFail";
    default:
      return nullptr;
  }
}
}  // namespace

// Offline nobody can be written to, whatever the receiver's check said or has yet to say.
bool ShowPrivateResult(CPublishingWnd* window, BYTE check) {
  const char16_t* text = IsSelfOffline() ? u"Skrib_PrivateMsgRecver_Offline" : ResultText(check);
  if (!text) return false;
  window->ShowResultText(LoadPluginString(text), CPublishingWnd::ResultLook::kFailure);
  return true;
}

}  // namespace publish
