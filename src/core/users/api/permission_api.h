#pragma once
// Whether the user may do something: server control bits, the login permission
// record and the own privacy records. UI thread only.

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

namespace Cs0xf760 {
/// Why the login reply limits the user's rights; the values carry no names.
enum ELIMIT_REASON : BYTE {};
}  // namespace Cs0xf760

/// Keys of the login permission record.
namespace LoginPermissionKey {
inline constexpr Key<BYTE> kPermissionType{u"cPermissionType"};
inline constexpr Key<BYTE> kLimitReason{u"cLimitReason"};
inline constexpr Key<std::u16string> kError{u"strError"};
}  // namespace LoginPermissionKey

/// "cPermissionType" of a user whose rights are limited for a reason.
inline constexpr BYTE kLoginLimited = 1;

namespace SKPermission::API {

SKRIB_EXPORT int IsAllowInviteZimoBuddy();
SKRIB_EXPORT int IsSkribEnable();
SKRIB_EXPORT int IsAllowUpdateAllIdols();
SKRIB_EXPORT int IsAllowShowMainPanelServiceBarIcon();
SKRIB_EXPORT int IsShowSkribInZimo();
SKRIB_EXPORT int IsEnableSearch();
SKRIB_EXPORT int IsEnableFullContextSearch();
SKRIB_EXPORT int IsEnableTagSearch();
SKRIB_EXPORT int IsEnableUserSearch();
SKRIB_EXPORT int IsEnableTopicSearch();
SKRIB_EXPORT int IsADFlagOpen();
/// The own privacy record with a reference.
SKRIB_EXPORT int QueryPrivatePermissionInfo(IMVData** out);
/// 1 when the login record of `uin` (0: own) limits the user's rights; `*reason`
/// and `*error` (each may be null) get the reason and, for reasons 1 and 4, the
/// text as a BSTR the caller frees (null otherwise).
SKRIB_EXPORT int IsLimitUserRight(Cs0xf760::ELIMIT_REASON* reason, BSTR* error, DWORD uin);
SKRIB_EXPORT int IsAllowWriteMsg();
SKRIB_EXPORT int IsAllowSendPic();

}  // namespace SKPermission::API
