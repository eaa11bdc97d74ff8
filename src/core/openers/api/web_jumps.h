#pragma once
// Jumps from the client to pages of the web site, opened in the desktop's browser;
// three give the address instead. "FROM" names where a jump started and passes
// unchanged. A uin without account jumps with an empty account. UI thread.

#include "core/api/export.h"
#include "platform/corekit/mv_string.h"

struct IMVData;

namespace SKWeb::API {

SKRIB_EXPORT void JumpMyHomeUrl(const char16_t* from);
SKRIB_EXPORT void JumpUserMsgUrl(char16_t* account, const char16_t* from);
SKRIB_EXPORT void JumpUserMsgUrl(DWORD uin, const char16_t* from);
SKRIB_EXPORT void JumpAtMeMsgUrl(const char16_t* from);
SKRIB_EXPORT CMVStringW GetAtMeMsgUrl(const char16_t* from);
SKRIB_EXPORT void JumpUserFansUrl(char16_t* account, const char16_t* from);
SKRIB_EXPORT void JumpUserFansUrl(DWORD uin, const char16_t* from);
SKRIB_EXPORT CMVStringW GetUserFansUrl(char16_t* account, const char16_t* from);
SKRIB_EXPORT CMVStringW GetUserFansUrl(DWORD uin, const char16_t* from);
SKRIB_EXPORT void JumpSysNoticeUrl(const char16_t* from);
SKRIB_EXPORT CMVStringW GetSysNoticeUrl(const char16_t* from);
SKRIB_EXPORT void JumpZimoFriendsMsgUrl(const char16_t* from);
SKRIB_EXPORT void JumpRegUrl(const char16_t* from);
SKRIB_EXPORT void JumpMyPrivateMsgRecvUrl(const char16_t* from, char16_t* account);
/// Nothing when `uin` has no account record.
SKRIB_EXPORT void JumpUserSKHomePageUrl(DWORD uin, const char16_t* from);
SKRIB_EXPORT void JumpSigMsgUrl(UINT64 msg_id, const char16_t* from);
/// Unsigned; the empty page while the user has no applications.
SKRIB_EXPORT void JumpMyAppUrl(const char16_t* from);
SKRIB_EXPORT void JumpTopicUrl(const char16_t* from);
/// A server page with a message's parameters from `params` (may be null: zeros) and
/// the host's version.
SKRIB_EXPORT void JumpCGIUrl(const char16_t* from, char16_t* id, char16_t* account, IMVData* params);
SKRIB_EXPORT void JumpMicroShopUrl(const char16_t* from);
SKRIB_EXPORT void JumpFamousUrl();
/// Removes markup tags from `text` in place; a pair of tags goes with what it holds.
SKRIB_EXPORT void RemoveHtmlTag(CMVStringW& text);

}  // namespace SKWeb::API

/// The star and member pages, opened from the banner and the menus.
void OpenStarPage();
void OpenMemberPage();
