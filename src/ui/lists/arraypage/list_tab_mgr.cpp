/*
 * Gives each tab a panel and a data source the first time it is chosen, then loads its lists in
 * two steps: a refresh that brings the count, and a fetch of one page of ids that fills a reused
 * pool of rows. Either step may answer later through a reply sink, so the data source keeps its
 * state in flags and reports each change to the manager. The manager passes on only what the
 * current tab reports, as one status record and one paging record. Its Init has to run before the
 * first SwitchTab, because new tabs take the container, the view and the page user from it.
 */
#include "ui/lists/arraypage/list_tab_mgr.h"

#include "core/api/core.h"
#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/services/contact.h"
#include "ui/lists/common/list_actions.h"

namespace lists_ui {

namespace {

constexpr char16_t kTabAnchor[] = u"TOPLEFT,RIGHT";
constexpr char16_t kResizingAnchor[] = u"TOPLEFT";
constexpr char16_t kResizedAnchor[] = u"TOPLEFT, RIGHT";

bool IsSelf(DWORD uin) { return uin == Util::Contact::GetSelfUin(); }

}  // namespace

CUserListTabData::CUserListTabData(ListTabType type) : type_(type), logic_(MakeListPageLogic(type)) {
  reloaded_->SetHandler(&CUserListTabData::OnReloaded);
  fetched_->SetHandler(&CUserListTabData::OnPageFetched);
}

// The resize relay captures this object, so it is taken off the frame and reset before the members
// go. Otherwise a late resize would call into a destroyed data source.
CUserListTabData::~CUserListTabData() {
  item_events_.DisconnectAll();
  if (panel_notices_) {
    if (auto host = QueryAs<ILWListenerHost>(notifier_.get())) host->RemoveListener(panel_notices_.get());
    lw::ResetRelay(panel_notices_.get());
  }
}

void CUserListTabData::Init(DWORD owner_uin, ILWPanel* panel, ILWScrollView* view, CUserListTabMgr* owner) {
  panel_ = panel;
  view_ = view;
  owner_ = owner;
  owner_uin_ = owner_uin;
  // The window's root tells when the window system resizes it.
  if (panel) panel->GetRootFrame(notifier_.Put());
  if (auto host = QueryAs<ILWListenerHost>(notifier_.get())) {
    panel_notices_ =
        lw::MakeFrameRelay([this](ILWElement*, LWEvent* event, BOOL*, LRESULT*) { return OnPanelNotice(event); });
    host->AddListener(panel_notices_.get());
  }
  // A created list reloads the tab at once, while a follow or an unfollow only marks it stale
  // until SwitchTab next chooses it. Another user's first tab listens to nothing.
  if (IsSelf(owner_uin) && type_ == ListTabType::kOwnLists) {
    list_events_->on_create = [this](UINT64) { Refresh(TRUE); };
    list_events_->on_follow = [this](IMVArray*) { dirty_ = true; };
    list_events_->on_unfollow = [this](IMVArray*) { dirty_ = true; };
    list_events_->Start();
  } else if (type_ == ListTabType::kInLists) {
    // The event covers additions to lists in general, so only one that names the page user makes
    // this tab stale.
    list_events_->on_add_user = [this](UINT64, IMVArray* uins) {
      if (ArrayHoldsUin(uins, owner_uin_)) dirty_ = true;
    };
    list_events_->Start();
  }
  if (logic_) logic_->SetOwnerUin(owner_uin);
}

// The right edge is let go for the length of a resize and anchored again at its end, followed by
// one layout. S_FALSE is the answer in every case.
HRESULT CUserListTabData::OnPanelNotice(LWEvent* event) {
  if (!event || !panel_) return S_FALSE;
  if (event->id == FrameEvent::kResizeBegin) {
    panel_->SetAnchor(kResizingAnchor);
  } else if (event->id == FrameEvent::kResizeEnd) {
    panel_->SetAnchor(kResizedAnchor);
    panel_->UpdateLayout();
  }
  return S_FALSE;
}

// At most one flag is set at a time. kNormal clears all three, which the manager reports as
// kLists.
void CUserListTabData::Set(State state) {
  loading_ = state == State::kLoading;
  empty_ = state == State::kEmpty;
  error_ = state == State::kError;
  if (owner_) owner_->OnTabDataChanged(this);
}

// Rounds up, so a partly filled last page counts: 31 lists give 45 / 15 = 3 pages, 30 give 44 / 15
// = 2, and none give 0.
DWORD CUserListTabData::PageCount() const {
  const DWORD count = logic_ ? logic_->GetCount() : 0;
  return (count + kListPageSize - 1) / kListPageSize;
}

BOOL CUserListTabData::GetPageInfo(DWORD* page, DWORD* pages) {
  const DWORD count = PageCount();
  if (pages) *pages = count;
  // What the caller passes in decides whether the page is lowered. The manager passes 0 and so
  // only reads, while 5 passed with 3 pages makes page 3 the current one.
  if (page && *page > count) current_page_ = count;
  if (page) *page = current_page_;
  return has_shown_ ? TRUE : FALSE;
}

void CUserListTabData::Refresh(BOOL force) {
  // A request made during a load is dropped, even a forced one.
  if (loading_) return;
  if (force) {
    dirty_ = false;
    has_shown_ = false;
  }
  Set(State::kLoading);
  // Once a page has been shown the count is taken as known and only the page is fetched. A forced
  // refresh cleared the flag above and therefore goes through the count and OnReloaded, keeping
  // the current page number.
  if (has_shown_) {
    LoadPage();
    return;
  }
  const HRESULT hr = logic_ ? logic_->Refresh(reloaded_.get()) : E_FAIL;
  Set(FAILED(hr) ? State::kError : State::kLoading);
}

HRESULT CUserListTabData::OnReloaded(LONG result, IMVData*) {
  if (result != CALLBACK_RESULT_SUCCEED) {
    Set(State::kError);
  } else if (logic_ && logic_->GetCount() > 0) {
    LoadPage();
  } else {
    Set(State::kEmpty);
  }
  return S_OK;
}

// Pages are numbered from 1 here and from 0 in the logic, so page 3 is fetched as index 2. If the
// count fell from 31 to 30, page 3 is first lowered to 2. With no lists the current page becomes
// 0, which also maps to index 0.
void CUserListTabData::LoadPage() {
  const DWORD pages = PageCount();
  if (current_page_ > pages) current_page_ = pages;
  const DWORD index = current_page_ == 0 ? 0 : current_page_ - 1;
  const HRESULT hr = logic_ ? logic_->FetchPage(index, kListPageSize, fetched_.get()) : E_FAIL;
  if (hr == E_FAIL) {
    // A page at hand is shown right away, and one still being prepared arrives later through
    // OnPageFetched.
    Set(State::kError);
  } else if (hr == kPagePreparing) {
    Set(State::kLoading);
  } else if (hr == kPageReady) {
    ShowPage();
  }
}

HRESULT CUserListTabData::OnPageFetched(LONG result, IMVData*) {
  if (result == CALLBACK_RESULT_SUCCEED) {
    ShowPage();
  } else {
    Set(State::kError);
  }
  return S_OK;
}

void CUserListTabData::ShowPage() {
  const DWORD index = current_page_ == 0 ? 0 : current_page_ - 1;
  ComPtr<IMVArray> ids;
  ComPtr<IMVData> membership;
  if (logic_) {
    logic_->GetPage(index, kListPageSize, ids.Put());
    logic_->GetMembershipInfo(membership.Put());
  }
  // A page is requested only where lists are expected, so a page without ids is an error and not
  // an empty tab.
  if (!ids || ids->GetCount() == 0) {
    Set(State::kError);
    return;
  }
  CreateItemPool();
  // Has to precede the final Set, because the manager reads this flag during that call to decide
  // whether the page switcher shows.
  has_shown_ = true;
  const DWORD n = ids->GetCount();
  DWORD shown = 0;
  panel_->BeginUpdate();
  for (DWORD i = 0; i < items_.size(); ++i) {
    IUserListItemCtrl* item = items_[i].get();
    UINT64 id = 0;
    if (i < n && ids->GetAt(i, &id) && id != 0) {
      // Clearing first keeps the previous list's text out of a reused row. A list the row refuses
      // is hidden and not counted, so a page of nothing but refused lists ends as kEmpty.
      item->Clear();
      if (SUCCEEDED(item->SetListData(id, membership.get()))) {
        ++shown;
      } else {
        item->SetHidden(TRUE);
      }
    } else if (i >= n) {
      item->Clear();
      item->SetHidden(TRUE);
    }
  }
  panel_->EndUpdate();
  Set(shown == 0 ? State::kEmpty : State::kNormal);
}

// Runs when the first page is shown, and later pages reuse the rows. A row that cannot be made
// ends the loop, leaving a shorter pool.
void CUserListTabData::CreateItemPool() {
  if (!items_.empty()) return;
  for (DWORD i = 0; i < kListPageSize; ++i) {
    ComPtr<IUserListItemCtrl> item;
    if (!CreateObjectByIid(CLSID_UserListItemCtrl, IUserListItemCtrl::kIid, item.PutVoid()) || !item) break;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (FAILED(item->OnCreate(QueryAs<ILWElement>(panel_.get()).get(), record.get()))) break;
    item->SetHidden(TRUE);
    // The page user and the list type are set once here, before any SetListData, and stay with the
    // row across pages.
    item->SetPageUin(owner_uin_);
    item->SetListType(static_cast<DWORD>(type_));
    items_.push_back(item);
    item_events_.Connect(item.get(), kListItemRemoved, &CUserListTabData::OnItemRemoved);
  }
}

// False for a pool that is missing or short, so a tab that has shown nothing yet does not pass for
// one whose rows have all gone.
bool CUserListTabData::AllItemsHidden() const {
  if (items_.size() < kListPageSize) return false;
  for (const auto& item : items_) {
    BOOL hidden = FALSE;
    item->GetHidden(&hidden);
    if (!hidden) return false;
  }
  return true;
}

void CUserListTabData::SetCurPage(DWORD page) {
  if (page == current_page_) return;
  current_page_ = page;
  // A page that emptied itself reloads from the count; the rest page on.
  Refresh(AllItemsHidden() ? TRUE : FALSE);
}

// Relies on the row hiding itself before it raises the event. If the only list on page 3 of 31
// goes, SetCurPage(2) finds all rows hidden and forces a reload, which then counts 2 pages.
void CUserListTabData::OnItemRemoved(IMVData*) {
  if (!AllItemsHidden()) return;
  // A later page that lost its last list gives way to the page before it, reloaded from the count.
  if (current_page_ > 1) {
    SetCurPage(current_page_ - 1);
    return;
  }
  // On the first page the tab becomes empty only when the count leaves no second page.
  if (logic_ && logic_->GetCount() <= kListPageSize) Set(State::kEmpty);
}

// The first tab puts the pronoun in front of a fixed text for another user, while the second fills
// the "It" placeholder of one shared text with "you" or the pronoun.
CMVStringW CUserListTabData::GetEmptyText() const {
  const bool own = IsSelf(owner_uin_);
  CFmtString fmt;
  if (type_ == ListTabType::kOwnLists) {
    if (own) return LoadPluginString(u"Skrib_List_Empty_MyList");
    return UserPronoun(owner_uin_) + LoadPluginString(u"Skrib_List_Empty_ItList");
  }
  fmt.PropertyStr(u"It", own ? LoadPluginString(u"Skrib_You") : UserPronoun(owner_uin_));
  return fmt.DoFormat(LoadPluginString(u"Skrib_List_Empty_NoFollow"));
}

bool CUserListTabData::IsOwnListsEmpty() const {
  return empty_ && IsSelf(owner_uin_) && type_ == ListTabType::kOwnLists;
}

CUserListTabMgr::~CUserListTabMgr() { Clear(); }

void CUserListTabMgr::Init(DWORD owner_uin, ILWPanel* container, ILWScrollView* view, IMVCallbackKey* page) {
  owner_uin_ = owner_uin;
  container_ = container;
  view_ = view;
  page_ = page;
}

bool CUserListTabMgr::EnsureTab(int type) {
  if (auto found = tabs_.find(type); found != tabs_.end()) {
    current_ = found->second.source.get();
    return true;
  }
  auto panel = Util::LW::Create<ILWPanel>();
  if (!panel || !container_ || FAILED(container_->AddChild(panel.get()))) return false;
  panel->SetAnchor(kTabAnchor);
  panel->SetFlow(kFlowColumn);
  if (type != static_cast<int>(ListTabType::kOwnLists) && type != static_cast<int>(ListTabType::kInLists)) {
    // An unknown type takes its panel back out and leaves the current tab as it was.
    container_->RemoveChild(panel.get());
    return false;
  }
  auto source = std::make_unique<CUserListTabData>(static_cast<ListTabType>(type));
  // Made current before the first Refresh, since OnTabDataChanged would otherwise drop the loading
  // state that Refresh reports.
  current_ = source.get();
  source->Init(owner_uin_, panel.get(), view_.get(), this);
  Tab& tab = tabs_[type];
  tab.source = std::move(source);
  tab.panel = panel;
  tab.source->Refresh(TRUE);
  return true;
}

void CUserListTabMgr::SwitchTab(int type) {
  if (!EnsureTab(type)) return;
  for (auto& [t, tab] : tabs_) tab.panel->SetHidden(t == type ? FALSE : TRUE);
  // Changes a tab reported while it was in the background were dropped, so its present state is
  // sent on every switch, before a stale tab starts to reload.
  OnTabDataChanged(current_);
  const bool own_lists = current_->GetListType() == static_cast<DWORD>(ListTabType::kOwnLists);
  if (current_->IsDirty() && (!own_lists || IsSelf(owner_uin_))) current_->Refresh(TRUE);
}

void CUserListTabMgr::Refresh(BOOL force) {
  if (current_) current_->Refresh(force);
}

void CUserListTabMgr::GotoPage(DWORD page) {
  if (current_) current_->SetCurPage(page);
}

CMVStringW CUserListTabMgr::GetEmptyText() const { return current_ ? current_->GetEmptyText() : CMVStringW(); }
bool CUserListTabMgr::IsOwnCreateEmpty() const { return current_ && current_->IsOwnListsEmpty(); }
DWORD CUserListTabMgr::GetListType() const { return current_ ? current_->GetListType() : 0; }

// With no current tab and an empty map, a notice that arrives during the teardown finds nothing to
// act on. Each source goes before its panel leaves the container.
void CUserListTabMgr::Clear() {
  current_ = nullptr;
  std::map<int, Tab> tabs = std::move(tabs_);
  tabs_.clear();
  for (auto& [type, tab] : tabs) {
    tab.source.reset();
    if (container_ && tab.panel) container_->RemoveChild(tab.panel.get());
  }
}

void CUserListTabMgr::OnTabDataChanged(CUserListTabData* source) {
  if (!source || source != current_) return;
  const BYTE status = source->IsLoading() ? TabNotice::kLoading
                      : source->IsError() ? TabNotice::kError
                      : source->IsEmpty() ? TabNotice::kEmpty
                                          : TabNotice::kLists;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(TabNotice::kType, TabNotice::kStatus);
  record->Set(TabNotice::kPageStatus, status);
  Notify(record.get());
  // Both start at 0 so that GetPageInfo lowers nothing. Page 2 of 31 lists is sent as index 2 of
  // 3, counted from 1.
  DWORD page = 0, pages = 0;
  const BOOL shown = source->GetPageInfo(&page, &pages);
  record = Util::Data::CreateMVData();
  record->Set(TabNotice::kType, TabNotice::kPaging);
  record->Set(TabNotice::kShowSwitchPage, shown != FALSE);
  record->Set(TabNotice::kPageIndex, page);
  record->Set(TabNotice::kTotalPageNum, pages);
  Notify(record.get());
}

void CUserListTabMgr::Notify(IMVData* record) {
  if (page_) {
    // Keeps the callback alive for the whole call, even if the page lets go of this manager in it.
    ComPtr<IMVCallbackKey> hold = page_;
    hold->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record);
  }
}

}  // namespace lists_ui
