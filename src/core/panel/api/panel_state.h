#pragma once
// What the host's main panel asks of the microblog: whether its buttons light up,
// whether a page may refresh yet, which page is in front, and one message for the
// host's feeds. Answered from the panel's counts and the plug-in's settings. UI thread.

#include "core/api/export.h"
#include "platform/com/types.h"

struct IMVData;

namespace SKMsg::API {

/// 1 when the home page may refresh now; else 0, with the milliseconds (5000 or
/// more) in *wait when it is not null.
SKRIB_EXPORT int IsAllowHomePageRefresh(DWORD* wait);
SKRIB_EXPORT int IsAllowAtMePageRefresh(DWORD* wait);
SKRIB_EXPORT int IsHomeButtonHighlight();
SKRIB_EXPORT int IsSystemNoticeHighlight();
SKRIB_EXPORT int IsAtMeButtonHighlight();

}  // namespace SKMsg::API

namespace SKCommon::API {

/// Also writes the two counts through the pointers that are not null.
SKRIB_EXPORT int IsAllMenuButtonHighlight(DWORD* new_fans, DWORD* private_unread);
SKRIB_EXPORT int IsSquareButtonHighlight();
SKRIB_EXPORT int IsInHomePage();
/// The page in front, as its type's low byte; unchanged without the page manager.
SKRIB_EXPORT void GetCurPageID(BYTE* page_type);
/// 0 while the microblog's tab is in front, so that its pages fetch on their own.
SKRIB_EXPORT int IsAutoFetch();
/// A new record in *info describing the message (or the message it relates to) for
/// the host's feeds. E_FAIL when it is not in the store; *info then stays empty.
SKRIB_EXPORT long GetMsgInfoByMsgId(INT64 id, IMVData** info);

}  // namespace SKCommon::API
