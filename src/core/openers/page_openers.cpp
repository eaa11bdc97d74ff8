#include "core/openers/api/page_openers.h"

#include <algorithm>

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/page_evt.h"
#include "core/text/api/string_helpers.h"
#include "discover/api/search_request.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_panel.h"
#include "platform/services/main_panel.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"

namespace {

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<BYTE> kRelationListType{u"cRelationListType"};
inline constexpr Key<bool> kDestroyFirst{u"bPageDestroyFirst"};
inline constexpr Key<BYTE> kSubType{u"eSubType"};
inline constexpr Key<UINT64> kListId{u"ddwListId"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<std::u16string> kTopicName{u"TopicName"};
inline constexpr Key<std::u16string> kCountry{u"strCountry"};
inline constexpr Key<std::u16string> kProvince{u"strProvince"};
inline constexpr Key<std::u16string> kCity{u"strCity"};
inline constexpr Key<BYTE> kHallPageType{u"cPageType"};
inline constexpr Key<DWORD> kChannelId{u"dwChannelID"};

constexpr GUID kGuestPageOpening = "61F693A1-89C2-4E5D-9B4E-9E17D4FA4AA9"_guid;
constexpr GUID kTopicPageOpening = "52D5A0ED-84BC-444C-B2D1-A351A2D833FB"_guid;
constexpr BYTE kIdolList = 0;
constexpr DWORD kNoPlace = 0xFFFFFFFF;
constexpr DWORD kCtrlBitOtherFirstTab = 143;
constexpr char16_t kTabTag[] = u"Skrib|FirstTab";

void Mark(const char16_t* name) { SKLOG(2, name, u"%s", CMVStringW()); }

void OpenPage(ESKPAGE_TYPE page, UINT64 key, IMVData* init) {
  FireNamed(u"UpdateSkribPage", &ISkribPageEvt::UpdateSkribPage, page, key, BOOL{TRUE}, init);
}

CMVBSTR SkribPageText() { return CMVBSTR(com::GuidToString(MainPanelPage::ID::guidSkrib)); }

// Brings the microblog page of the main panel to the front.
void ActivateSkribPage() {
  CMVBSTR page = SkribPageText();
  FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
}

void RaiseAndActivate() {
  RaiseHostPanel();
  ActivateSkribPage();
}

CMVStringW PackedText(DWORD packed) {
  CMVStringW text;
  FormatPackedChars(text, packed);
  return text;
}

bool IsTopicEdge(char16_t c) { return c == u'\r' || c == u'\n' || c == u' ' || c == u'\t'; }

// Without number signs, with CR for every line break, and trimmed.
std::u16string CleanTopic(const char16_t* topic) {
  std::u16string text;
  for (const char16_t* p = topic; p && *p; ++p) {
    if (*p == u'#' || *p == u'＃') continue;
    if (*p == u'\r' && p[1] == u'\n') {
      text += u'\r';
      ++p;
    } else {
      text += *p == u'\n' ? u'\r' : *p;
    }
  }
  const auto first = std::find_if_not(text.begin(), text.end(), IsTopicEdge);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsTopicEdge).base();
  return first < last ? std::u16string(first, last) : std::u16string();
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

}  // namespace

void RaiseHostPanel() {
  if (auto panel = Util::Core::GetService<IHostPanelService>()) panel->ShowPanel(1);
}

int IsSkribTabFirst() {
  LONG index = 0;
  CMVBSTR page = SkribPageText();
  FireNamed(u"GetTabIndex", &IMainPanelTabMgr::GetTabIndex, page.get(), &index);
  return index == 0 ? 1 : 0;
}

int QueryFirstTabStatus() {
  if (!IsSkribTabFirst()) {
    SKLOG(3, kTabTag, u"IsExceptionStatus, 检测到当前Skrib是非默认TAB");
    return 0;
  }
  const BOOL on = Util::Misc::IsServerControlBitOn(kCtrlBitOtherFirstTab);
  SKLOG(3, kTabTag, u"bFirstTabServerControlBitOn = %s", CMVStringW(on ? u"TRUE" : u"FALSE"));
  return on ? 0 : 1;
}

namespace Util::Skrib {

void OpenRelationListPage(DWORD uin, BYTE type, int destroy_first) {
  RaiseHostPanel();
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (init) {
    init->Set(kRelationListType, type);
    init->Set(kUin, uin);
    init->Set(kDestroyFirst, destroy_first != 0);
  }
  const bool idols = type == kIdolList;
  Mark(idols ? u"PerfStand.IdolPage.Begin" : u"PerfStand.FansPage.Begin");
  OpenPage(idols ? ESKPAGE_IDOL : ESKPAGE_FANS, uin, init.get());
  Mark(idols ? u"PerfStand.IdolPage.End" : u"PerfStand.FansPage.End");
}

}  // namespace Util::Skrib

void OpenListArrayPage(DWORD uin, BYTE sub_type) {
  RaiseHostPanel();
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (init) {
    init->Set(kUin, uin);
    init->Set(kSubType, sub_type);
  }
  OpenPage(ESKPAGE_LISTARRAY, uin, init.get());
}

void OpenListInfoPage(UINT64 list_id, BYTE sub_type) {
  RaiseHostPanel();
  if (list_id == 0) return;
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (init) {
    init->Set(kListId, list_id);
    init->Set(kSubType, sub_type);
  }
  OpenPage(ESKPAGE_LISTINFO, list_id, init.get());
}

namespace SKPage::API {

void OpenGuestPage(DWORD uin) {
  Mark(u"PerfStand.GuestPage.Begin");
  RaiseAndActivate();
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (init) init->Set(kUin, uin);
  FireGuidEvent(kGuestPageOpening, 0, 0);
  OpenPage(ESKPAGE_GUEST, uin, init.get());
  Mark(u"PerfStand.GuestPage.End");
}

void OpenTotalAggregatePage(IMVData* data) {
  Mark(u"PerfStand.TotalAggregate.Begin");
  RaiseAndActivate();
  UINT64 key = 0;
  if (data) data->Get(kTweetId, &key);
  OpenPage(ESKPAGE_TOTALAGGREGATE, key, data);
  Mark(u"PerfStand.TotalAggregate.End");
}

void OpenTopicMsgPage(char16_t* topic, IMVData* data) {
  const std::u16string name = CleanTopic(topic);
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (!init) return;
  if (data) data->CopyTo(init.get());
  init->Set(kTopicName, name);
  const UINT64 key = HashTopicText(Lower(name).c_str());
  if (name.empty()) return;
  FireGuidEvent(kTopicPageOpening, 0, 1);
  RaiseAndActivate();
  Mark(u"PerfStand.TopicMsgPage.Begin");
  OpenPage(ESKPAGE_TOPICMSG, key, init.get());
  Mark(u"PerfStand.TopicMsgPage.End");
}

void OpenSearchResultPage(IMVData* data) {
  RaiseAndActivate();
  if (data) data->Set(SearchRequestKey::kFindSearchPage, FALSE);
  OpenPage(ESKPAGE_RESULT_SEARCH, Skrib::PageCreator::GetDefaultPageKey(), data);
}

void OpenGeographyPage(DWORD country, DWORD province, DWORD city) {
  RaiseHostPanel();
  auto pages = Util::Core::GetService<ISkribPageMgr>();
  if (!pages) return;
  SkribPageKey current;
  pages->GetCurPageKey(&current);
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (!init) return;
  init->Set(kCountry, std::u16string(PackedText(country)));
  init->Set(kProvince, std::u16string(province == kNoPlace ? CMVStringW() : PackedText(province)));
  init->Set(kCity, std::u16string(city == kNoPlace ? CMVStringW() : PackedText(city)));
  OpenPage(ESKPAGE_MSGHALL_SAMECITY, Skrib::PageCreator::GetDefaultPageKey(), init.get());
}

void OpenBroadcastHallPage(SkribBroadCastHall::EBroadCastHallPageType tab, DWORD channel) {
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (!init) return;
  init->Set(kHallPageType, static_cast<BYTE>(tab));
  init->Set(kChannelId, channel);
  OpenPage(ESKPAGE_MSGHALL_FRAME, Skrib::PageCreator::GetDefaultPageKey(), init.get());
}

void OpenRelationListPage(DWORD uin, BYTE type, int destroy_first) {
  RaiseAndActivate();
  Util::Skrib::OpenRelationListPage(uin, type, destroy_first);
}

}  // namespace SKPage::API
