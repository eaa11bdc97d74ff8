// The find-user page: host friends with an account, users on the same network and
// schoolmates, a page of fifteen at a time; the schools are walked one after the
// other, each server page holding thirty users. A search box above the tabs opens
// the search result page.

#include <vector>

#include "core/api/object_entry.h"
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/search_box.h"
#include "platform/services/user_record_service.h"
#include "ui/hall/people/find_tabs.h"
#include "ui/search/api/box_search.h"
#include "ui/search/api/smart_list_new_mgr.h"

namespace {

using namespace people;

// Runs the tabs' requests on top of the shared page, which owns the buttons, lists and navigators.
// A tab push or page step goes through UpdatePage to a logic manager, and the answer returns
// through the tab's sink to OnTabReply. If the uins of a page are cached, only those users are
// asked for; otherwise a new batch is requested and its uins are cached from the current page on.
// The tab's isLoading flag ties the two halves together: a request is turned away while it is set,
// and an answer is dropped while it is not. The school tab also needs the own profile, requested
// in the constructor, before it has schools to walk.
constexpr DWORD kSchoolMask = 0x4000;
constexpr DWORD kSchoolServerPage = 30;

// Walking state of one school. While bTotalKnown is FALSE the page counts are not compared, so a
// new school is asked at least once. nServerPagesFetched is raised when a request is sent, not
// when it is answered, and doubles as the 1-based number of the server page asked for.
struct SchoolInfo {
  DWORD dwSchoolId = 0;
  DWORD dwCollegeId = 0;
  DWORD nServerPages = 0;
  DWORD nServerPagesFetched = 0;
  BOOL bTotalKnown = FALSE;
};

inline constexpr Key<DWORD> kSchoolId{u"dwSchoolId"};
inline constexpr Key<DWORD> kCollegeId{u"dwCollegeID"};

// Report ids of one tab. The navigator id is fired when paging ends up visible, either on a push
// of a tab that is loading or has data, or after a fresh first page.
struct TabReports {
  const char16_t* pushed;
  const char16_t* navigator;
  const char16_t* previous;
  const char16_t* next;
};
constexpr TabReports kFriendReports{u"0x8001863", u"0x800186b", u"0x800186c", u"0x800186d"};
constexpr TabReports kSameIpReports{u"0x8001865", u"0x8001874", u"0x8001875", u"0x8001876"};
constexpr TabReports kSchoolReports{u"0x8001866", u"0x8001879", u"0x800187a", u"0x800187b"};

}  // namespace

// The base calls the On... hooks through a static_cast to this class, not through virtual
// functions, so they must stay public and keep the signatures the base uses.
class CFindPageCtrlEx final : public CFindTabsPage<CFindPageCtrlEx, ISkribFindPageCtrl, ISkribUserListCtrl> {
 public:
  static constexpr CLSID kClsid = "0D4ADD91-96A0-427E-805F-AF29D64640B2"_guid;
  // The row index also picks the tab's Info and reply sink in the base, so the order here binds
  // all three together.
  static constexpr TabRows kTabs = PeopleTabRows(kTabSameSchool);

  CFindPageCtrlEx() {
    // The handler is bound before the fetch that uses the sink, so an answer finds it in place.
    school_info_sink_->SetHandler(&CFindPageCtrlEx::OnSchoolInfoCallback);
    if (auto records = Util::Core::GetService<IUserRecordService>())
      records->FetchUserProfile(0, Util::Contact::GetSelfUin(), kSchoolMask, school_info_sink_.get(), nullptr, 0);
  }
  ~CFindPageCtrlEx() override { school_info_sink_.Reset(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent) return E_INVALIDARG;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + u"Skrib\\FindPage.xml|FindPageCtrl", parent))) return E_FAIL;
    if (!FindFrames()) return E_FAIL;
    // Without init data the value is 0; InitTabs falls back to the first row for a value that
    // names no tab.
    const BYTE first = init ? init->Value(kPeopleTabKey) : BYTE{0};
    InitSearchPanel();
    // This comes last because it clicks the first tab button, and that push runs OnTabPushed and
    // may send the first request. The frames and lists it uses must be reachable by then.
    return InitTabs(first) ? S_OK : E_FAIL;
  }

  HRESULT Destroy() override {
    if (smart_) smart_->Close();
    smart_.Reset();
    search_events_.DisconnectAll();
    return CFindTabsPage::Destroy();
  }

  // ---- the shared page's calls

  void OnListCreated(BYTE, ISkribUserListCtrl*) {}

  HRESULT OnTabReply(BYTE tab, LONG result, IMVData* data) {
    if (tab == kTabSameSchool) return OnFindSameSchoolUserCallback(result, data);
    LogFind(tab == kTabZimoFriends ? u"OnFindZimoFriendUserCallback" : u"OnFindSameIPUserCallback");
    return DoProcessResult(tab, result, data);
  }

  void OnTabPushed(BYTE tab) {
    // Set before anything else, because ApplyNavigatorRule changes the frames only for the current
    // tab.
    m_nCurTab = tab;
    Info& info = *InfoOf(tab);
    const TabReports& reports = ReportsOf(tab);
    // A tab that last failed or came back empty before it ever had data is asked again from page 1
    // on its next push. A tab with data keeps its list and page, and only its navigator, hidden
    // just before by the base, has to be brought back.
    if (!info.isLoading && !info.bHasData) {
      UpdatePage(tab, 1);
    } else if (!ApplyNavigatorRule(tab)) {
      FireReport(reports.navigator);
    }
    FireReport(reports.pushed);
  }

  void OnPageChange(BOOL previous, DWORD, DWORD new_page) {
    const BYTE tab = m_nCurTab;
    // m_nCurTab names no row until a tab has been pushed, and InfoOf would then give UpdatePage a
    // null pointer.
    if (!RowOf(tab)) return;
    UpdatePage(tab, new_page);
    FireReport(previous ? ReportsOf(tab).previous : ReportsOf(tab).next);
  }

 private:
  static const TabReports& ReportsOf(BYTE tab) {
    return tab == kTabSameIp ? kSameIpReports : tab == kTabSameSchool ? kSchoolReports : kFriendReports;
  }

  void UpdatePage(BYTE tab, DWORD page) {
    if (tab == kTabSameSchool) {
      UpdateSameSchoolPage(page);
    } else {
      UpdateRelativePage(tab, page);
    }
  }

  void InitSearchPanel() {
    if (!IsBoxSearchOffered()) return;
    ComPtr<ILWFrame> container;
    // Either child missing ends the set-up without failing OnCreate; the page then works without a
    // search box.
    if (!lw::FindChildAs(SelfFrame(), u"SearchPanelContainer", &container) ||
        !lw::FindChildAs(SelfFrame(), u"SkribSearchCtrl", &box_))
      return;
    container->SetHidden(FALSE);
    box_->SetPromptText(BuildSearchPrompt());
    search_events_.Connect(box_.get(), kSearchBoxSearch, &CFindPageCtrlEx::OnSearch);
    auto smart = Util::Core::CreateObject<ISkribSmartListNewMgr>();
    // smart_ is kept only when both calls succeed. The search event is already connected, so
    // OnSearch does not depend on it.
    if (smart && SUCCEEDED(smart->OnCreate(nullptr, nullptr)) && SUCCEEDED(smart->Attach(box_.get()))) smart_ = smart;
  }

  void OnSearch(IMVData* choice) {
    // Starts as FALSE so that an IsVisible call that writes nothing counts as hidden and no search
    // is sent.
    BOOL visible = FALSE;
    IsVisible(&visible);
    if (visible && box_) SubmitBoxSearch(box_.get(), choice, BoxSearchReports::kSent);
  }

  // ---- host friends and the same network

  void UpdateRelativePage(BYTE tab, DWORD page) {
    Info& info = *InfoOf(tab);
    const bool friends = tab == kTabZimoFriends;
    if (info.isLoading) {
      LogFind(friends ? u"m_ZimoFriendPageInfo.isLoading" : u"m_SameIPPageInfo.isLoading");
      return;
    }
    if (!Util::Contact::IsOnline(Util::Contact::GetSelfUin())) {
      LogFind(u"!Util::Contact::IsOnline(Util::Contact::GetSelfUin())");
      info.ShowFailInfo(UserListFail::kOffline);
      return;
    }
    ComPtr<ISkribFindZimoFriendUserLogicMgr> friend_logic;
    ComPtr<ISkribFindSameIPUserLogicMgr> ip_logic;
    if (friends) {
      friend_logic = Util::Core::GetService<ISkribFindZimoFriendUserLogicMgr>();
    } else {
      ip_logic = Util::Core::GetService<ISkribFindSameIPUserLogicMgr>();
    }
    ISkribReplyCallback* sink = TabSink(tab);
    // Cached page: the loading state is set before the call and must be undone by hand if the call
    // fails, or the tab would turn away every later request.
    if (ComPtr<IMVArray> uins = info.GetPageUins(page)) {
      info.isLoading = TRUE;
      info.ShowLoading();
      info.EnableNavigation(FALSE);
      const HRESULT hr = friends ? (friend_logic ? friend_logic->UpdateZimoFriendUserByUin(uins.get(), sink) : E_FAIL)
                                 : (ip_logic ? ip_logic->UpdateSameIPUserByUin(uins.get(), sink) : E_FAIL);
      if (FAILED(hr)) {
        LogFind(friends ? u"FAILED(pMgr->UpdateZimoFriendUserByUin(parrUin, m_pFindZimoFreindCallBack))"
                        : u"FAILED(pMgr->UpdateSameIPUserByUin(parrUin, m_pFindSameIPUserCallBack))");
        info.ShowFailInfo(UserListFail::kRefused);
        info.isLoading = FALSE;
        info.EnableNavigation(TRUE);
      }
      return;
    }
    const HRESULT hr = friends ? (friend_logic ? friend_logic->UpdateZimoFriendUser(sink) : E_FAIL)
                               : (ip_logic ? ip_logic->UpdateSameIPUser(sink) : E_FAIL);
    if (FAILED(hr)) {
      LogFind(friends ? u"FAILED(pMgr->UpdateZimoFriendUser(m_pFindZimoFreindCallBack))"
                      : u"FAILED(pMgr->UpdateSameIPUser(m_pFindSameIPUserCallBack))");
      info.ShowFailInfo(UserListFail::kRefused);
      return;
    }
    LogFind(u"return TRUE;");
    // Set only after the manager accepted the request, so a refusal leaves paging enabled. This
    // relies on the answer coming after the call returns, since DoProcessResult drops an answer
    // while isLoading is FALSE.
    info.isLoading = TRUE;
    info.ShowLoading();
    info.EnableNavigation(FALSE);
  }

  HRESULT DoProcessResult(BYTE tab, LONG result, IMVData* data) {
    Info& info = *InfoOf(tab);
    if (!info.isLoading) {
      LogFind(u"!pPageInfo->isLoading");
      return E_FAIL;
    }
    LogFind(u"CFindPageCtrlEx::DoProcessResult");
    info.isLoading = FALSE;
    info.EnableNavigation(TRUE);
    if (result != CALLBACK_RESULT_SUCCEED) {
      ShowReplyFailure(info, result);
      return E_FAIL;
    }
    ComPtr<IMVArray> users = RemoveInvalidUsers(data ? data->Value(FindUserKey::kAccounts).get() : nullptr);
    // bHasData is not set on this path, so a tab that never had users is asked again at its next
    // push.
    if (!users || users->GetCount() == 0) {
      info.ShowFailInfo(tab == kTabZimoFriends ? UserListFail::kNoZimoFriend : UserListFail::kNoSameIp);
      LogFind(u"!parrAcount || FAILED(parrAcount->GetSize(&uSize)) || !uSize");
      return S_OK;
    }
    info.pUserList->SetData(users.get());
    const DWORD page = info.CurPage();
    info.bHasData = TRUE;
    // data needs no null check here: a non-empty users array can only have come from it.
    const bool fresh = data->Value(FindUserKey::kUpdate);
    ComPtr<IMVArray> all = data->Value(FindUserKey::kAllUins);
    if (fresh && all) {
      const DWORD n = all->GetCount();
      // Fewer than 30 uins, two shown pages, is taken as the end of the results. With 20 uins on
      // page 3 the count becomes (20 + 14) / 15 = 2, plus 3 - 1, so 4 pages. With 30 or more the
      // page count is left alone.
      if (n < 2 * kUsersShown) {
        info.pNavigation->SetPageCount(PagesOf(n, kUsersShown) + page - 1);
        info.bAllPagesKnown = TRUE;
      }
      info.CachePages(all.get(), page);
    }
    // Must follow the page count and bAllPagesKnown, which decide it: 12 uins on page 1 give one
    // known page, and the navigator is hidden.
    const bool hide = ApplyNavigatorRule(tab);
    if (page == 1 && !hide && fresh) FireReport(ReportsOf(tab).navigator);
    return S_OK;
  }

  static void ShowReplyFailure(Info& info, LONG result) {
    if (result == CALLBACK_RESULT_TIMEOUT) {
      LogFind(u"nResult == CALLBACK_RESULT_TIMEOUT");
      info.ShowFailInfo(UserListFail::kOffline);
    } else {
      LogFind(u"else");
      info.ShowFailInfo(UserListFail::kRefused);
    }
  }

  // ---- the schools

  bool UpdateSameSchoolPage(DWORD page) {
    Info& info = *InfoOf(kTabSameSchool);
    if (info.isLoading) {
      LogFind(u"m_SameSchoolPageInfo.isLoading");
      return false;
    }
    if (!Util::Contact::IsOnline(Util::Contact::GetSelfUin())) {
      LogFind(u"!Util::Contact::IsOnline(Util::Contact::GetSelfUin())");
      info.ShowFailInfo(UserListFail::kOffline);
      return false;
    }
    // No code clears this flag, so after a failed profile request the tab shows this message for
    // the life of the page.
    if (bUpdateShcoolInfoFailed) {
      LogFind(u"m_SameSchoolPageInfo.bUpdateShcoolInfoFailed");
      info.ShowFailInfo(UserListFail::kSchoolUnknown);
      return false;
    }
    auto logic = Util::Core::GetService<ISkribFindSameSchoolUserLogicMgr>();
    if (ComPtr<IMVArray> uins = info.GetPageUins(page)) {
      info.isLoading = TRUE;
      info.ShowLoading();
      info.EnableNavigation(FALSE);
      // An answer about cached users must not roll back a school's server page count if it fails.
      fresh_request_ = false;
      if (!logic || FAILED(logic->UpdateSameSchoolUserByUin(uins.get(), TabSink(kTabSameSchool)))) {
        LogFind(u"FAILED(pMgr->UpdateSameSchoolUserByUin(parrUin, m_pFindSameSchoolUserCallBack))");
        info.ShowFailInfo(UserListFail::kRefused);
        info.isLoading = FALSE;
        info.EnableNavigation(TRUE);
        return false;
      }
      return true;
    }
    // Also true until the profile answer has arrived. bHasData is still FALSE then, so a later
    // push of the tab tries again.
    if (vecSchoolInfo.empty()) {
      LogFind(u"m_SameSchoolPageInfo.vecSchoolInfo.empty()");
      info.ShowFailInfo(UserListFail::kNoSchool);
      if (info.pNavigation) info.pNavigation->SetHidden(TRUE);
      return false;
    }
    SchoolInfo* school = &vecSchoolInfo[nCurSchool];
    // The current school is used up once its known server pages have all been asked for. With 47
    // users it has 2 server pages, so the third request moves on to the next school and asks for
    // its page 1. After the last school there is nothing left to ask.
    if (school->bTotalKnown && school->nServerPagesFetched >= school->nServerPages) {
      if (nCurSchool + 1 >= vecSchoolInfo.size()) {
        info.ShowFailInfo(UserListFail::kRefused);
        LogFind(u"dwSchoolId == 0");
        return false;
      }
      school = &vecSchoolInfo[++nCurSchool];
    }
    ++school->nServerPagesFetched;
    if (!logic || FAILED(logic->UpdateSameSchoolUser(school->nServerPagesFetched, school->dwSchoolId,
                                                     school->dwCollegeId, TabSink(kTabSameSchool)))) {
      LogFind(u"FAILED(pMgr->UpdateSameSchoolUser(dwCurPage, dwSchoolId, dwCollegeId, m_pFindSameSchoolUserCallBack))");
      // A request that never went out asked for no page.
      --school->nServerPagesFetched;
      info.ShowFailInfo(UserListFail::kRefused);
      return false;
    }
    LogFind(u"return TRUE;");
    fresh_request_ = true;
    // Remembered so that a failed answer lowers the count of the school that was asked.
    fresh_school_ = nCurSchool;
    info.isLoading = TRUE;
    info.ShowLoading();
    info.EnableNavigation(FALSE);
    return true;
  }

  HRESULT OnFindSameSchoolUserCallback(LONG result, IMVData* data) {
    LogFind(u"CFindPageCtrlEx::OnFindSameSchoolUserCallback");
    Info& info = *InfoOf(kTabSameSchool);
    if (!info.isLoading) {
      LogFind(u"!m_SameSchoolPageInfo.isLoading");
      return E_FAIL;
    }
    // Cleared before the branches below, because two of them call UpdateSameSchoolPage, which
    // refuses while the flag is set.
    info.isLoading = FALSE;
    info.EnableNavigation(TRUE);
    if (result != CALLBACK_RESULT_SUCCEED) {
      // The server page that failed is asked for again by the next request.
      if (fresh_request_ && fresh_school_ < vecSchoolInfo.size() &&
          vecSchoolInfo[fresh_school_].nServerPagesFetched > 0)
        --vecSchoolInfo[fresh_school_].nServerPagesFetched;
      fresh_request_ = false;
      ShowReplyFailure(info, result);
      return E_FAIL;
    }
    fresh_request_ = false;
    const bool last = nCurSchool + 1 >= vecSchoolInfo.size();
    ComPtr<IMVArray> users = RemoveInvalidUsers(data ? data->Value(FindUserKey::kAccounts).get() : nullptr);
    const DWORD page = info.CurPage();
    if (users && users->GetCount() > 0) {
      info.pUserList->SetData(users.get());
      const bool fresh = data->Value(FindUserKey::kUpdate);
      ComPtr<IMVArray> all = data->Value(FindUserKey::kAllUins);
      if (fresh && all && nCurSchool < vecSchoolInfo.size()) {
        info.bHasData = TRUE;
        SchoolInfo& school = vecSchoolInfo[nCurSchool];
        // The total is taken from a school's first fresh answer only; doing it again would add its
        // pages to nKnownSchoolPages twice.
        if (!school.bTotalKnown) {
          school.bTotalKnown = TRUE;
          const DWORD total = data->Value(FindUserKey::kSearchTotal);
          school.nServerPages = PagesOf(total, kSchoolServerPage);
          const DWORD pages = PagesOf(total, kUsersShown);
          // Example with schools of 47 and 12 users: the first adds 4 shown pages. The second,
          // reached on page 5, adds 1, so nKnownSchoolPages is 5, the page count is 1 + 5 - 1 = 5,
          // and page 5 is recognised as the end.
          nKnownSchoolPages += pages;
          if (last) info.pNavigation->SetPageCount(pages + page - 1);
        }
        if (last && page == nKnownSchoolPages) info.bAllPagesKnown = TRUE;
        info.CachePages(all.get(), page);
      }
      const bool hide = ApplyNavigatorRule(kTabSameSchool);
      if (page == 1 && !hide && fresh) FireReport(kSchoolReports.navigator);
      return S_OK;
    }
    if (last && page == 1) {
      info.ShowFailInfo(UserListFail::kNoSchoolmate);
    } else if (last) {
      // This page is past the end: back to the one before, which is cached.
      UpdateSameSchoolPage(page - 1);
      // The navigator still stands on the empty page, so it is moved back before the count is cut
      // to match.
      info.pNavigation->GoPrevPage();
      info.pNavigation->SetPageCount(page - 1);
      info.bAllPagesKnown = TRUE;
      ApplyNavigatorRule(kTabSameSchool);
    } else {
      SchoolInfo& school = vecSchoolInfo[nCurSchool];
      // Known total with both counts at 0 makes the check 0 >= 0 in UpdateSameSchoolPage true, so
      // the call below steps to the next school for the same shown page. Schools without users are
      // passed this way until one has some or the last is reached.
      school.bTotalKnown = TRUE;
      school.nServerPagesFetched = 0;
      school.nServerPages = 0;
      UpdateSameSchoolPage(page);
    }
    return S_OK;
  }

  HRESULT OnSchoolInfoCallback(LONG result, UINT_PTR, IMVData*) {
    if (result != CALLBACK_RESULT_SUCCEED) {
      bUpdateShcoolInfoFailed = TRUE;
      return E_FAIL;
    }
    ComPtr<IMVData> profile;
    // The answer only signals that the profile is there; the schools are read from the stored user
    // record. A missing record or school list leaves vecSchoolInfo empty, which the tab shows as
    // having no school.
    if (!SKUser::API::QueryUserInfo(Util::Contact::GetSelfUin(), profile.Put()) || !profile) return S_OK;
    ComPtr<IMVArray> schools = profile->Value(::UserKey::kSchool);
    if (!schools) return S_OK;
    for (DWORD i = 0; i < schools->GetCount(); ++i) {
      ComPtr<IMVData> school;
      if (!schools->GetAt(i, &school) || !school) continue;
      SchoolInfo entry;
      entry.dwSchoolId = school->Value(kSchoolId);
      entry.dwCollegeId = school->Value(kCollegeId);
      // Entries with school id 0 are left out, so the walk never asks for them.
      if (entry.dwSchoolId) vecSchoolInfo.push_back(entry);
    }
    return S_OK;
  }

  std::vector<SchoolInfo> vecSchoolInfo;
  // Only moves forward; shown pages of earlier schools are reached through the cached uins.
  size_t nCurSchool = 0;
  BOOL bUpdateShcoolInfoFailed = FALSE;
  // Sum of the shown pages of the schools whose total has been received.
  DWORD nKnownSchoolPages = 0;
  // Whether the school request in flight asked the server for a new page, and of which school.
  bool fresh_request_ = false;
  size_t fresh_school_ = 0;

  ComPtr<ILWSearchBox> box_;
  ComPtr<ISkribSmartListNewMgr> smart_;
  CControlEventSink<CFindPageCtrlEx> search_events_{this};
  CCallbackSinkHolder<CallbackKeySink<CFindPageCtrlEx>> school_info_sink_{this};
};

SKRIB_OBJECT_ENTRY(CFindPageCtrlEx);
SKRIB_OBJECT_ALIAS(CFindPageCtrlEx, ISkribFindPageCtrl::kIid);
