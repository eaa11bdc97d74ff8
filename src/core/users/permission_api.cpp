#include "core/users/api/permission_api.h"

#include "core/users/api/user_api.h"
#include "data/api/permission_info.h"
#include "platform/services/control_bits.h"

namespace SKPermission::API {
namespace {

// The server's control bits behind the switches.
constexpr DWORD kBitSkribEnable = 106;
constexpr DWORD kBitUpdateAllIdols = 113;
constexpr DWORD kBitSendPic = 116;
constexpr DWORD kBitUserSearch = 117;
constexpr DWORD kBitTopicSearch = 118;
constexpr DWORD kBitShowSkribInZimo = 120;
constexpr DWORD kBitFullContextSearch = 128;
constexpr DWORD kBitServiceBarIcon = 130;
constexpr DWORD kBitInviteBuddy = 132;
constexpr DWORD kBitTagSearch = 133;
constexpr DWORD kBitSearch = 148;

/// Reasons whose record carries a text to show.
constexpr BYTE kReasonWithText1 = 1;
constexpr BYTE kReasonWithText4 = 4;

int Bit(DWORD bit) { return Util::Misc::IsServerControlBitOn(bit) ? 1 : 0; }

}  // namespace

int IsAllowInviteZimoBuddy() { return Bit(kBitInviteBuddy); }
int IsSkribEnable() { return Bit(kBitSkribEnable); }
int IsAllowUpdateAllIdols() { return Bit(kBitUpdateAllIdols); }
int IsAllowShowMainPanelServiceBarIcon() { return Bit(kBitServiceBarIcon); }
int IsShowSkribInZimo() { return Bit(kBitShowSkribInZimo); }
int IsEnableSearch() { return Bit(kBitSearch); }
int IsEnableFullContextSearch() { return Bit(kBitFullContextSearch); }
int IsEnableTagSearch() { return Bit(kBitTagSearch); }
int IsEnableUserSearch() { return Bit(kBitUserSearch); }
int IsEnableTopicSearch() { return Bit(kBitTopicSearch); }
int IsADFlagOpen() { return 1; }

int QueryPrivatePermissionInfo(IMVData** out) {
  if (!out) return 0;
  return UtilSkrib::PermissionInfo::QuerySelfPermissionInfo(kPermissionPrivate, out) && *out ? 1 : 0;
}

int IsLimitUserRight(Cs0xf760::ELIMIT_REASON* reason, BSTR* error, DWORD uin) {
  ComPtr<IMVData> login;
  if (!UtilSkrib::PermissionInfo::QueryLoginPermissionInfo(login.Put(), uin) || !login) return 0;
  if (login->Value(LoginPermissionKey::kPermissionType) != kLoginLimited) return 0;
  BYTE why = login->Value(LoginPermissionKey::kLimitReason);
  CMVBSTR text;
  if (why == kReasonWithText1 || why == kReasonWithText4) {
    std::u16string message;
    if (login->Get(LoginPermissionKey::kError, &message)) text = CMVBSTR(message);
  }
  if (reason) *reason = static_cast<Cs0xf760::ELIMIT_REASON>(why);
  if (error) *error = text.Detach();
  return 1;
}

int IsAllowWriteMsg() { return SKUser::API::IsRegSkrib(0) && !IsLimitUserRight(nullptr, nullptr, 0) ? 1 : 0; }

int IsAllowSendPic() {
  if (Util::Misc::IsServerControlBitOn(kBitSendPic)) return 1;
  ComPtr<IMVData> gray;
  if (!UtilSkrib::PermissionInfo::QuerySelfPermissionInfo(kPermissionGray, gray.Put()) || !gray) return 0;
  return gray->Value(PermissionKey::kHasImagePermission) ? 1 : 0;
}

}  // namespace SKPermission::API
