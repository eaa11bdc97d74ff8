#pragma once
// Opening pages of the plug-in's own panel from anywhere: raise the host's panel,
// bring the microblog page to the front, and fire the page event with the page's
// type, key and init record. UI thread; the page event is delivered before an
// opener returns.

#include "core/api/export.h"
#include "platform/com/types.h"

struct IMVData;

namespace SkribBroadCastHall {
/// The tabs of the broadcast hall.
enum EBroadCastHallPageType : BYTE {};
}  // namespace SkribBroadCastHall

namespace Util::Skrib {

/// The idol list (type 0) or the fans list (any other type) of `uin`.
SKRIB_EXPORT void OpenRelationListPage(DWORD uin, BYTE type, int destroy_first);

}  // namespace Util::Skrib

SKRIB_EXPORT void OpenListArrayPage(DWORD uin, BYTE sub_type);
/// Nothing for list id 0, after the panel is raised.
SKRIB_EXPORT void OpenListInfoPage(UINT64 list_id, BYTE sub_type);
/// Shows the host's main panel; nothing without it.
SKRIB_EXPORT void RaiseHostPanel();
/// 1 when the microblog's tab is the host panel's first (also when nobody answers).
SKRIB_EXPORT int IsSkribTabFirst();
/// 1 when the tab is first and the servers do not ask for another first tab.
SKRIB_EXPORT int QueryFirstTabStatus();

namespace SKPage::API {

SKRIB_EXPORT void OpenGuestPage(DWORD uin);
/// The aggregation page of the message "ddwTweetID" of `data` (may be null).
SKRIB_EXPORT void OpenTotalAggregatePage(IMVData* data);
/// The message page of a topic, without its marks and surrounding blanks; nothing for
/// a topic of marks and blanks only. `data` (may be null) is copied into the page's record.
SKRIB_EXPORT void OpenTopicMsgPage(char16_t* topic, IMVData* data);
SKRIB_EXPORT void OpenSearchResultPage(IMVData* data);
/// The same-city page; 0xFFFFFFFF for a province or city means none.
SKRIB_EXPORT void OpenGeographyPage(DWORD country, DWORD province, DWORD city);
SKRIB_EXPORT void OpenBroadcastHallPage(SkribBroadCastHall::EBroadCastHallPageType tab, DWORD channel);
SKRIB_EXPORT void OpenRelationListPage(DWORD uin, BYTE type, int destroy_first);

}  // namespace SKPage::API
