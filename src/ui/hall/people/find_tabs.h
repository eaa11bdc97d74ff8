#pragma once
// What the find-user page and the people page share: three tab buttons over one
// container that holds a user list and an operations area for each tab, a page
// navigator for each tab, the cache of which uins belong to which page of a tab,
// and the rules that choose whether paging shows. Each page keeps its requests
// and answers. A page says what is its own through Own:
//
//   static constexpr TabRows kTabs;              // in the order of the buttons
//   void OnTabPushed(BYTE tab);                  // after the tab's list exists
//   HRESULT OnTabReply(BYTE tab, LONG result, IMVData* data);   // a tab's manager answered
//   void OnPageChange(BOOL previous, DWORD old_page, DWORD new_page);
//   void OnListCreated(BYTE tab, List* list);

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/tab_button.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "social/api/fetch_logic_mgr.h"
#include "social/api/find_user_logic_mgr.h"
#include "ui/base/api/business_area_ctrl.h"
#include "ui/base/api/business_data_loader.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/page_navigation_ctrl.h"
#include "ui/hall/api/people_pages.h"
#include "ui/hall/people/user_list_base.h"
#include "ui/shell/api/page_ctrl.h"

namespace people {

inline constexpr char16_t kFindLogTag[] = u"Skrib|FindUser";
inline constexpr char16_t kBusinessLogTag[] = u"Skrib|Business";
inline constexpr char16_t kBusinessShownReport[] = u"0x8001904";
inline constexpr DWORD kNoTotal = 0xFFFFFFFF;
inline constexpr char16_t kListAnchor[] = u"TOPLEFT,RIGHT";

inline void LogFind(const char16_t* expression) { SKLOG(3, kFindLogTag, u"%s", CMVStringW(expression)); }

/// One tab: its button and navigator in the layout and its operations data type.
struct TabRow {
  BYTE tab;
  const char16_t* button;
  const char16_t* navigation;
  WORD data_type;
};
using TabRows = std::array<TabRow, 3>;

/// Both pages' buttons and navigators; only what the third tab finds differs.
constexpr TabRows PeopleTabRows(BYTE third_tab) {
  return {{{kTabZimoFriends, u"ZimoFriendTabButton", u"PageNavigationZimoFriend", 11},
           {kTabSameIp, u"SameIPTabButton", u"PageNavigationSameIP", 15},
           {third_tab, u"SameSchoolTabButton", u"PageNavigationSameshcool", 16}}};
}

/// A tab's state; the lists of both pages have the same needs.
template <class List>
struct FindPageInfo {
  ComPtr<ILWTabButton> pTabButton;
  ComPtr<List> pUserList;
  ComPtr<ISkribPageNavigationCtrl> pNavigation;
  BOOL isLoading = FALSE;
  BOOL bHasData = FALSE;
  std::map<DWORD, std::vector<DWORD>> mapPageUins;
  BOOL bAllPagesKnown = FALSE;
  std::unique_ptr<CBusinessDataLoader> loader;

  DWORD CurPage() const {
    DWORD page = 1;
    if (pNavigation) pNavigation->GetCurrentPage(&page);
    return page;
  }
  DWORD TotalPage() const {
    DWORD total = kNoTotal;
    if (pNavigation) pNavigation->GetPageCount(&total);
    return total;
  }
  void EnableNavigation(BOOL enable) {
    if (pNavigation) pNavigation->EnableButtons(enable);
  }
  void ShowLoading() {
    if (pUserList) pUserList->ShowLoading();
  }
  void ShowFailInfo(UserListFail kind) {
    if (pUserList) pUserList->ShowFailInfo(static_cast<int>(kind));
  }
  /// The cached uins of `page` as a new array, or null when none are cached.
  ComPtr<IMVArray> GetPageUins(DWORD page) const {
    auto it = mapPageUins.find(page);
    if (it == mapPageUins.end() || it->second.empty()) return nullptr;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (DWORD uin : it->second) uins->Append(uin);
    return uins;
  }
  /// Caches `all` in runs of 15 from `first_page` on, over what was cached there.
  void CachePages(IMVArray* all, DWORD first_page) {
    const DWORD count = all->GetCount();
    for (DWORD i = 0; i * kUsersShown < count; ++i) {
      std::vector<DWORD>& page = mapPageUins[first_page + i];
      page.clear();
      for (DWORD j = i * kUsersShown; j < count && j < (i + 1) * kUsersShown; ++j) {
        DWORD uin = 0;
        all->GetAt(j, &uin);
        page.push_back(uin);
      }
    }
  }
  void CollectUins(IMVArray* out) const {
    for (const auto& [page, uins] : mapPageUins)
      for (DWORD uin : uins) out->Append(uin);
  }
};

inline DWORD PagesOf(DWORD count, DWORD per_page) { return (count + per_page - 1) / per_page; }

/// The records of `accounts` that a list can show: not the own user, with nick and account id.
inline ComPtr<IMVArray> RemoveInvalidUsers(IMVArray* accounts) {
  if (!accounts) return nullptr;
  ComPtr<IMVArray> kept = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < accounts->GetCount(); ++i) {
    ComPtr<IMVData> user;
    if (!accounts->GetAt(i, &user) || !user) continue;
    if (user->Value(UserKey::kUin) == Util::Contact::GetSelfUin() || user->Value(UserKey::kNick).empty() ||
        user->Value(UserKey::kAccount).empty())
      continue;
    kept->Append(user);
  }
  return kept;
}

template <class Own, class I, class List>
class CFindTabsPage : public lw::CLWControlImpl<I, CSkribPageIdentity>, public ISkribPageChangeHandler {
 public:
  using Base = lw::CLWControlImpl<I, CSkribPageIdentity>;
  using Info = FindPageInfo<List>;

  CFindTabsPage() {
    business_sink_->SetHandler(&CFindTabsPage::CreateBusinessArea);
    tab_sinks_[0]->SetHandler(&CFindTabsPage::OnTabSinkReply<0>);
    tab_sinks_[1]->SetHandler(&CFindTabsPage::OnTabSinkReply<1>);
    tab_sinks_[2]->SetHandler(&CFindTabsPage::OnTabSinkReply<2>);
  }
  ~CFindTabsPage() override {
    for (auto& sink : tab_sinks_) sink.Reset();
    business_sink_.Reset();
    // The pages' uins are no longer wanted by anybody here.
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (const Info* info : infos_) info->CollectUins(uins.get());
    if (uins->GetCount() > 0)
      if (auto fetch = Util::Core::GetService<IFetchLogicMgr>()) fetch->RemoveAccountInfoCache(uins.get());
    events_.DisconnectAll();
    business_events_.DisconnectAll();
  }

  HRESULT Destroy() override {
    for (Info* info : infos_)
      if (info->pNavigation) info->pNavigation->SetPageChangeHandler(nullptr);
    events_.DisconnectAll();
    business_events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT SelectTab(BYTE tab) override {
    if (!RowOf(tab)) return E_FAIL;
    return Select(tab);
  }

  void OnPageChanged(BOOL previous, DWORD old_page, DWORD new_page) override {
    ComPtr<IUnknown> hold(this->Identity());
    static_cast<Own*>(this)->OnPageChange(previous, old_page, new_page);
  }

 protected:
  /// The layout's frames every page needs.
  bool FindFrames() {
    ILWFrame* self = this->SelfFrame();
    return lw::FindChildAs(self, u"TabPanel", &tab_panel_) && lw::FindChildAs(self, u"TabContainer", &container_) &&
           lw::FindChildAs(self, u"NavigationFrame", &nav_frame_);
  }

  /// Binds the tab buttons and navigators and pushes the first tab.
  bool InitTabs(BYTE first_tab) {
    for (int i = 0; i < 3; ++i) {
      const TabRow& row = Own::kTabs[i];
      Info& info = *infos_[i];
      ComPtr<ISkribPageNavigationCtrl> navigation;
      if (!lw::FindChildAs(tab_panel_.get(), row.button, &info.pTabButton) ||
          !lw::FindChildAs(this->SelfFrame(), row.navigation, &info.pNavigation))
        return false;
      info.pNavigation->SetPageChangeHandler(this);
      events_.ConnectEx(info.pTabButton.get(), ControlEvent::kTabState, &CFindTabsPage::OnTabButtonPushed);
    }
    const TabRow* first = RowOf(first_tab) ? RowOf(first_tab) : &Own::kTabs[0];
    return SUCCEEDED(Select(first->tab));
  }

  HRESULT Select(BYTE tab) {
    Info* info = InfoOf(tab);
    if (!info || !info->pTabButton) return E_FAIL;
    return info->pTabButton->Click();
  }

  static const TabRow* RowOf(BYTE tab) {
    for (const TabRow& row : Own::kTabs)
      if (row.tab == tab) return &row;
    return nullptr;
  }
  Info* InfoOf(BYTE tab) {
    for (int i = 0; i < 3; ++i)
      if (Own::kTabs[i].tab == tab) return infos_[i];
    return nullptr;
  }
  Info* CurInfo() { return InfoOf(m_nCurTab); }

  /// What the tab's manager answers, through Own::OnTabReply.
  ISkribReplyCallback* TabSink(BYTE tab) {
    for (int i = 0; i < 3; ++i)
      if (Own::kTabs[i].tab == tab) return tab_sinks_[i].get();
    return nullptr;
  }

  /// Hides the navigators, their frame and the operations areas, before a tab shows.
  void HideTabExtras() {
    if (nav_frame_) nav_frame_->SetHidden(TRUE);
    for (Info* info : infos_)
      if (info->pNavigation) info->pNavigation->SetHidden(TRUE);
    for (auto& [type, area] : areas_)
      if (area) area->SetHidden(TRUE);
  }

  /// Paging shows unless the tab is known to hold one page; only the current tab decides.
  bool ApplyNavigatorRule(BYTE tab) {
    Info* info = InfoOf(tab);
    if (!info) return true;
    const bool hide = info->TotalPage() == 1 && info->bAllPagesKnown;
    if (tab != m_nCurTab) return hide;
    if (nav_frame_) nav_frame_->SetHidden(hide ? TRUE : FALSE);
    if (info->pNavigation) info->pNavigation->SetHidden(hide ? TRUE : FALSE);
    return hide;
  }

  /// The operations area of the current tab, when it has something to show.
  void ShowBusinessArea() {
    const TabRow* row = RowOf(m_nCurTab);
    if (!row) return;
    auto it = areas_.find(row->data_type);
    if (it == areas_.end() || !it->second) return;
    DWORD shown = 0;
    it->second->HasBeenShown(&shown);
    if (!shown) return;
    it->second->SetHidden(FALSE);
    FireReport(kBusinessShownReport);
    SKLOG(3, kBusinessLogTag, u"the find page's business area of type %lu is visible", DWORD{row->data_type});
  }

  /// The tab's list, made in the container the first time the tab shows.
  HRESULT CreateTabList(BYTE tab) {
    Info* info = InfoOf(tab);
    const TabRow* row = RowOf(tab);
    if (!info || !row) return E_FAIL;
    if (info->pUserList) return S_FALSE;
    ComPtr<List> list = Util::Core::CreateObject<List>();
    if (!list || FAILED(list->OnCreate(container_.get(), nullptr))) return E_FAIL;
    list->SetAnchor(kListAnchor);
    info->pUserList = list;
    static_cast<Own*>(this)->OnListCreated(tab, list.get());
    info->loader = std::make_unique<CBusinessDataLoader>();
    info->loader->SetDataType(row->data_type);
    info->loader->SetOwner(business_sink_.get());
    info->loader->Start();
    return S_OK;
  }

  BYTE m_nCurTab = kTabNone;
  Info* infos_[3] = {&first_, &second_, &third_};
  ComPtr<ILWFrame> tab_panel_, container_, nav_frame_;
  CControlEventSink<CFindTabsPage> events_{this};

 private:
  void OnTabButtonPushed(DWORD, ILWElement* sender, IMVData* record) {
    BOOL pushed = FALSE;
    if (!record || !record->Get(Key<BOOL>{kTabPushedKey}, &pushed) || !pushed) return;
    for (int i = 0; i < 3; ++i) {
      ComPtr<IUnknown> a = QueryAs<IUnknown>(sender), b = QueryAs<IUnknown>(infos_[i]->pTabButton.get());
      if (!a || a.get() != b.get()) continue;
      const BYTE tab = Own::kTabs[i].tab;
      // The list exists before the tab's first loading or failure state is shown.
      CreateTabList(tab);
      HideTabExtras();
      // One tab's list shows at a time.
      for (int j = 0; j < 3; ++j)
        if (infos_[j]->pUserList) infos_[j]->pUserList->SetHidden(j == i ? FALSE : TRUE);
      static_cast<Own*>(this)->OnTabPushed(tab);
      ShowBusinessArea();
      return;
    }
  }

  template <int Index>
  HRESULT OnTabSinkReply(LONG result, IMVData* data) {
    return static_cast<Own*>(this)->OnTabReply(Own::kTabs[Index].tab, result, data);
  }

  HRESULT CreateBusinessArea(LONG, IMVData* data) {
    // The loader that answers is the one whose type has content; find it by asking each.
    for (int i = 0; i < 3; ++i) {
      Info& info = *infos_[i];
      const WORD type = Own::kTabs[i].data_type;
      if (!info.loader || areas_.count(type) || !info.loader->ShouldShow()) continue;
      ComPtr<ISkribBusinessAreaCtrl> area = Util::Core::CreateObject<ISkribBusinessAreaCtrl>(CLSID_BusinessAreaCtrl);
      if (!area || FAILED(area->OnCreate(container_.get(), nullptr))) return E_FAIL;
      area->SetDataType(type);
      area->ShowElements(data);
      area->SetHidden(Own::kTabs[i].tab == m_nCurTab ? FALSE : TRUE);
      business_events_.Connect(area.get(), kBusinessAreaHiddenEvent, &CFindTabsPage::OnBusinessAreaClose);
      business_events_.Connect(area.get(), kBusinessAreaShownEvent, &CFindTabsPage::OnBusinessAreaShow);
      areas_[type] = area;
      return S_OK;
    }
    return E_FAIL;
  }

  void OnBusinessAreaClose(IMVData* record) {
    const WORD type = record ? record->Value(Key<WORD>{u"wDataType"}) : WORD{0};
    auto it = type ? areas_.find(type) : areas_.end();
    if (it == areas_.end()) return;
    ComPtr<ISkribBusinessAreaCtrl> area = it->second;
    areas_.erase(it);
    if (area) area->Close();
  }

  void OnBusinessAreaShow(IMVData* record) {
    if (!record || !record->Value(kBusinessAreaShown, FALSE)) return;
    FireReport(kBusinessShownReport);
    SKLOG(3, kBusinessLogTag, u"%s", CMVStringW(u"DataType = create visble show"));
  }

  Info first_, second_, third_;
  std::map<WORD, ComPtr<ISkribBusinessAreaCtrl>> areas_;
  CControlEventSink<CFindTabsPage> business_events_{this};
  using Sink = CCallbackSinkHolder<ReplySink<CFindTabsPage>>;
  Sink business_sink_{this};
  Sink tab_sinks_[3] = {Sink{this}, Sink{this}, Sink{this}};
};

}  // namespace people
