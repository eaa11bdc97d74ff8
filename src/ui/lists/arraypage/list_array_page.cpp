// A user's named lists: the lists the user made and follows in one tab, the lists
// that contain the user in the other, fifteen to a page with the pager below, and
// the loading, error and empty states of the tab shown.

#include <string>

#include "core/api/environment.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/lists/list_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/lists/api/list_pages.h"
#include "ui/lists/api/list_wnd_mgr.h"
#include "ui/lists/arraypage/list_tab_mgr.h"
#include "ui/lists/common/list_actions.h"
#include "ui/lists/common/list_pager.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/page_update.h"

namespace lists_ui {
namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribList.xml|UserListArrayPage";
constexpr DWORD kSwitchTimer = 1;
constexpr DWORD kSwitchMs = 100;
constexpr DWORD kRefreshGapMs = 200;
constexpr DWORD kMaxPages = 40;
constexpr DWORD kFollowedPageSize = 50;
constexpr DWORD kProfileMask = 0x1B1CFC;
constexpr LONG kKeyStep = 20;
constexpr LONG kScrollEnd = 0xFFFFFF;
inline constexpr Key<INT> kToggleState{u"nState"};
constexpr INT kPushed = 2;

// The paging reports by action, on the own page or another's, for tab 0 and tab 1.
struct PagingReports {
  const char16_t* own[2];
  const char16_t* other[2];
};
constexpr PagingReports kPagingReports[] = {
    {{u"0x8001a75", u"0x8001a8a"}, {u"0x8001a9f", u"0x8001ab4"}},  // first
    {{u"0x8001a74", u"0x8001a89"}, {u"0x8001a9e", u"0x8001ab3"}},  // previous
    {{u"0x8001a72", u"0x8001a87"}, {u"0x8001a9c", u"0x8001ab1"}},  // next
    {{u"0x8001a73", u"0x8001a88"}, {u"0x8001a9d", u"0x8001ab2"}},  // last
    {{u"0x8001a76", u"0x8001a8b"}, {u"0x8001aa0", u"0x8001ab5"}},  // page number
};

bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
  return x && x.get() == y.get();
}

}  // namespace

class CUserListArrayPage final : public lw::CLWControlImpl<IUserListArrayPage, CSkribPageIdentity> {
 public:
  static constexpr CLSID kClsid = "3339570E-864E-4D27-8154-A2C80129DC11"_guid;
  using Base = lw::CLWControlImpl<IUserListArrayPage, CSkribPageIdentity>;

  CUserListArrayPage() {
    followed_->SetHandler(&CUserListArrayPage::OnSelfFollowed);
    profile_->SetHandler(&CUserListArrayPage::OnProfile);
    tab_notices_->SetHandler(&CUserListArrayPage::OnTabDataNotify);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    DWORD uin = 0;
    if (!init || !init->Get(ListPageKey::kUin, &uin) || uin == 0) return E_FAIL;
    BYTE sub_type = init->Value(ListPageKey::kSubType, BYTE{0});
    sub_type_ = sub_type == 1 ? 1 : 0;
    uin_ = uin;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    // A click in the page gives it the keys that scroll it.
    if (auto control = QueryAs<ILWControl>(Identity())) control->SetTabStop(TRUE);
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"ScrollView", &view_) || !lw::FindChildAs(self, u"SwitchPagePanel", &pager_panel_) ||
        !lw::FindChildAs(self, u"HeaderTabCtrl", &tab_bar_) || !lw::FindChildAs(self, u"Tab_UserList", &tabs_[0]) ||
        !lw::FindChildAs(self, u"Tab_FollowUser", &tabs_[1]) || !lw::FindChildAs(self, u"ItemContainer", &items_) ||
        !lw::FindChildAs(self, u"LoadingCtrl", &loading_) || !lw::FindChildAs(self, u"ErrorTipsPanel", &error_) ||
        !lw::FindChildAs(self, u"EmptyTipsPanel", &empty_) || !lw::FindChildAs(self, u"EmptyTipsSta", &empty_text_) ||
        !pager_.Bind(self) || !lw::FindChildAs(self, u"ErrorRetrySta", &retry_) ||
        !lw::FindChildAs(self, u"CreatList", &create_) || !lw::FindChildAs(self, u"CreateListTips", &create_tips_) ||
        !lw::FindChildAs(self, u"LookListMallTips", &mall_tips_))
      return E_FAIL;
    events_.Connect(retry_.get(), ControlEvent::kClick, &CUserListArrayPage::OnRetry);
    events_.Connect(create_.get(), ControlEvent::kClick, &CUserListArrayPage::OnCreateButton);
    events_.Connect(create_tips_.get(), ControlEvent::kClick, &CUserListArrayPage::OnCreateTips);
    events_.Connect(mall_tips_.get(), ControlEvent::kClick, &CUserListArrayPage::OnMallTips);
    SelectTab(sub_type_);
    for (auto& tab : tabs_) events_.ConnectEx(tab.get(), ControlEvent::kToggle, &CUserListArrayPage::OnTabToggle);
    tab_mgr_.Init(uin_, items_.get(), view_.get(), tab_notices_.get());
    StartPage();
    return S_OK;
  }

  HRESULT Destroy() override {
    tab_mgr_.Clear();
    timer_.Erase(kSwitchTimer);
    pager_.Unbind();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  // IUserListArrayPage
  HRESULT Refresh() override {
    const DWORD now = GetTickCount();
    if (refreshed_once_ && now - last_refresh_ < kRefreshGapMs) return S_OK;
    refreshed_once_ = true;
    last_refresh_ = now;
    refresh_pending_ = true;
    FetchSelfFollowedLists();
    return S_OK;
  }
  HRESULT SetSubType(DWORD sub_type) override {
    sub_type_ = sub_type;
    SelectTab(sub_type != 0 ? 1 : 0);
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kKeyDown && view_) OnScrollKey(static_cast<DWORD>(event->x), handled);
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  bool OwnPage() const { return uin_ == Util::Contact::GetSelfUin(); }

  void SelectTab(int which) {
    selecting_ = true;
    tabs_[1 - which]->SetPushed(FALSE);
    selecting_ = false;
    tabs_[which]->SetPushed(TRUE);
  }

  void StartPage() {
    view_->SetHidden(FALSE);
    pager_panel_->SetHidden(FALSE);
    if (OwnPage() || !UserPronoun(uin_).empty()) {
      UpdateTabTexts();
      FetchSelfFollowedLists();
      return;
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records || FAILED(records->FetchUserProfile(0, uin_, kProfileMask, profile_.get(), nullptr, 0))) {
      ShowError();
      return;
    }
    ShowLoading();
  }

  HRESULT OnProfile(LONG result, UINT_PTR, IMVData*) {
    if (result != CALLBACK_RESULT_SUCCEED) {
      ShowError();
      return S_OK;
    }
    UpdateTabTexts();
    FetchSelfFollowedLists();
    return S_OK;
  }

  void UpdateTabTexts() {
    const CMVStringW who = OwnPage() ? LoadPluginString(u"Skrib_Me") : UserPronoun(uin_);
    CFmtString fmt;
    fmt.PropertyStr(u"It", who);
    tabs_[0]->SetText(fmt.DoFormat(LoadPluginString(u"Skrib_List_UsersList")));
    tabs_[1]->SetText(fmt.DoFormat(LoadPluginString(u"Skrib_List_FollowUser")));
  }

  void FetchSelfFollowedLists() {
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<ISkribListArray> followed;
    if (!mgr || FAILED(mgr->GetFollowListArray(Util::Contact::GetSelfUin(), followed.Put())) || !followed) {
      ShowError();
      return;
    }
    const HRESULT hr = followed->RequestPage(0, kFollowedPageSize, followed_.get());
    if (FAILED(hr)) {
      ShowError();
    } else if (hr == S_FALSE) {
      OnSelfFollowed(CALLBACK_RESULT_SUCCEED, nullptr);  // held already: no answer comes
    } else {
      ShowLoading();
    }
  }

  HRESULT OnSelfFollowed(LONG result, IMVData*) {
    if (result != CALLBACK_RESULT_SUCCEED) {
      ShowError();
      return S_OK;
    }
    timer_.Erase(kSwitchTimer);
    timer_.SetTimeout(kSwitchMs, kSwitchTimer);
    // At the start the page's sub-type names the tab; after that the tab shown, or one clicked meanwhile, stays.
    if (pending_tab_ < 0)
      pending_tab_ = tab_shown_ ? static_cast<int>(tab_mgr_.GetListType()) : (sub_type_ == 1 ? 1 : 0);
    return S_OK;
  }

  void OnTimer(DWORD) {
    timer_.Erase(kSwitchTimer);
    // A refresh before any tab was shown switches instead: there is nothing to refresh yet.
    const bool refresh = refresh_pending_ && tab_shown_;
    const int tab = pending_tab_;
    refresh_pending_ = false;
    pending_tab_ = -1;
    if (refresh && (tab < 0 || tab == static_cast<int>(tab_mgr_.GetListType()))) {
      tab_mgr_.Refresh(TRUE);
      return;
    }
    if (tab < 0) return;
    // A tab clicked just before a refresh is shown, and refreshed as the shown tab would have been.
    tab_shown_ = true;
    tab_mgr_.SwitchTab(tab);
    if (refresh) tab_mgr_.Refresh(TRUE);
  }

  void OnTabToggle(DWORD, ILWElement* sender, IMVData* record) {
    if (selecting_) return;
    const int which = Same(sender, tabs_[0].get()) ? 0 : (Same(sender, tabs_[1].get()) ? 1 : -1);
    if (which < 0) return;
    if (!record || record->Value(kToggleState, INT{0}) != kPushed) {
      tabs_[which]->SetPushed(TRUE);  // a tab clicked again stays chosen
      return;
    }
    selecting_ = true;
    tabs_[1 - which]->SetPushed(FALSE);
    selecting_ = false;
    timer_.Erase(kSwitchTimer);
    timer_.SetTimeout(kSwitchMs, kSwitchTimer);
    pending_tab_ = which;
    static constexpr const char16_t* kOwn[] = {u"0x8001a5c", u"0x8001a5d"};
    static constexpr const char16_t* kOther[] = {u"0x8001a5e", u"0x8001a5f"};
    FireReport(OwnPage() ? kOwn[which] : kOther[which]);
  }

  HRESULT OnTabDataNotify(LONG, UINT_PTR, IMVData* record) {
    if (!record) return E_FAIL;
    const BYTE type = record->Value(TabNotice::kType, BYTE{0xFF});
    if (type == TabNotice::kStatus) OnPageStatus(record);
    if (type == TabNotice::kPaging) OnPagingInfo(record);
    return S_OK;
  }

  void ShowPanels(bool items, bool loading, bool error, bool empty) {
    items_->SetHidden(items ? FALSE : TRUE);
    loading_->SetHidden(loading ? FALSE : TRUE);
    error_->SetHidden(error ? FALSE : TRUE);
    empty_->SetHidden(empty ? FALSE : TRUE);
  }
  void ShowError() {
    ShowPanels(false, false, true, false);
    UpdatePagingButtons();
  }
  void ShowLoading() {
    ShowPanels(false, true, false, false);
    UpdatePagingButtons();
  }

  void OnPageStatus(IMVData* record) {
    switch (record->Value(TabNotice::kPageStatus, BYTE{0xFF})) {
      case TabNotice::kLoading:
        ShowPanels(false, true, false, false);
        break;
      case TabNotice::kError:
        ShowPanels(false, false, true, false);
        break;
      case TabNotice::kLists:
        ShowPanels(true, false, false, false);
        break;
      case TabNotice::kEmpty: {
        empty_text_->SetText(tab_mgr_.GetEmptyText());
        const BOOL hide_links = tab_mgr_.IsOwnCreateEmpty() ? FALSE : TRUE;
        create_tips_->SetHidden(hide_links);
        mall_tips_->SetHidden(hide_links);
        ShowPanels(false, false, false, true);
        break;
      }
      default:
        break;
    }
    UpdatePagingButtons();
  }

  void OnPagingInfo(IMVData* record) {
    const bool show = record->Value(TabNotice::kShowSwitchPage, false);
    const DWORD total = std::min(record->Value(TabNotice::kTotalPageNum, DWORD{0}), kMaxPages);
    pager_.SetPages(record->Value(TabNotice::kPageIndex, DWORD{0}), total);
    pager_.Show(show);
    if (!show) return;
    UpdatePagingButtons();
  }

  void UpdatePagingButtons() {
    BOOL loading = TRUE;
    loading_->GetHidden(&loading);
    pager_.UpdateButtons(loading == FALSE);
  }

  void OnPager(PagerAction action, std::optional<DWORD> target) {
    if (target) {
      pager_.SetPages(*target, pager_.total());
      tab_mgr_.GotoPage(*target);
      if (action == PagerAction::kNumber) pager_.Show(true);
      UpdatePagingButtons();
    }
    const PagingReports& r = kPagingReports[static_cast<DWORD>(action)];
    const DWORD tab = tab_mgr_.GetListType() == 1 ? 1 : 0;
    FireReport(OwnPage() ? r.own[tab] : r.other[tab]);
  }

  // Before any tab showed there is no tab to reload: the page starts again.
  void OnRetry(IMVData*) {
    if (!tab_shown_) {
      StartPage();
      return;
    }
    tab_mgr_.Refresh(FALSE);
  }

  void OnCreateButton(IMVData*) {
    FireReport(u"0x8001a60");
    OpenCreateListWndIfOnline();
  }
  void OnCreateTips(IMVData*) {
    FireReport(u"0x8001a61");
    OpenCreateListWndIfOnline();
  }
  void OpenCreateListWndIfOnline() {
    if (IsSelfOffline()) return;
    if (ComPtr<ISkribListWndMgr> windows = GetListWnd()) windows->OpenCreateListWnd();
  }

  void OnMallTips(IMVData*) {
    FireReport(u"0x8001a62");
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    const CMVStringW url = fmt.DoFormat(LoadPluginString(u"Skrib_ListMall_URL"));
    Util::URL::OpenUrlInIM(url.c_str(), Util::URL::kModifyAll, u"0");
  }

  void OnScrollKey(DWORD key, BOOL* handled) {
    switch (key) {
      case kVkEnd:
        view_->SetScrollPos(0, kScrollEnd);
        break;
      case kVkHome:
        view_->SetScrollPos(0, 0);
        break;
      case kVkUp:
        view_->ScrollBy(0, kKeyStep);
        break;
      case kVkDown:
        view_->ScrollBy(0, -kKeyStep);
        break;
      default:
        return;
    }
    if (handled) *handled = TRUE;
  }

  DWORD uin_ = 0;
  DWORD sub_type_ = 0;
  int pending_tab_ = -1;
  bool refresh_pending_ = false;
  bool tab_shown_ = false;
  bool selecting_ = false;
  bool refreshed_once_ = false;
  DWORD last_refresh_ = 0;
  ComPtr<ILWScrollView> view_;
  ComPtr<ILWFrame> pager_panel_, tab_bar_, loading_, error_, empty_;
  ComPtr<ILWButton> tabs_[2];
  ComPtr<ILWPanel> items_;
  ComPtr<ILWStatic> empty_text_, retry_, create_tips_, mall_tips_;
  ComPtr<ILWButton> create_;
  CListPager pager_{[this](PagerAction a, std::optional<DWORD> t) { OnPager(a, t); }};
  CControlEventSink<CUserListArrayPage> events_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  CCallbackSinkHolder<ReplySink<CUserListArrayPage>> followed_{this};
  CCallbackSinkHolder<CallbackKeySink<CUserListArrayPage>> profile_{this};
  CCallbackSinkHolder<CallbackKeySink<CUserListArrayPage>> tab_notices_{this};
  CUserListTabMgr tab_mgr_;
};

}  // namespace lists_ui

using lists_ui::CUserListArrayPage;
SKRIB_OBJECT_ENTRY(CUserListArrayPage);
SKRIB_OBJECT_ALIAS(CUserListArrayPage, IUserListArrayPage::kIid);

namespace {

// An open lists page opened again from elsewhere shows the tab asked for (the first without one).
void UpdateListArrayPage(ILWElement* page, const PageUpdate& update) {
  if (!update.add || !update.init) return;
  if (auto lists = QueryAs<IUserListArrayPage>(page))
    lists->SetSubType(update.init->Value(ListPageKey::kSubType, BYTE{0}));
}

}  // namespace

SKRIB_PAGE_UPDATE_STEP(list_array_sub_type, ESKPAGE_LISTARRAY, PageUpdateWhen::kNotCurrent, UpdateListArrayPage);
