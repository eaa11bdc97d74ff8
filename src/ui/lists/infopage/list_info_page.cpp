// The page of one named list: its fields are loaded first, and a deleted list or
// another user's private or refused list shows only why; otherwise the tabs show
// its messages, members, followers and information, with the state, the pager and
// the "more" row of the sub page shown below them.

#include <string>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/text/api/string_helpers.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_logic_helper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/page_keys.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/lists/api/list_member_wnd_mgr.h"
#include "ui/lists/api/list_pages.h"
#include "ui/lists/common/list_actions.h"
#include "ui/lists/common/list_events.h"
#include "ui/lists/common/list_pager.h"
#include "ui/lists/infopage/list_sub_page.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/page_update.h"
#include "ui/shell/api/shell_evt.h"

namespace lists_ui {
namespace {

// Runs a list page in two stages: the list's own fields are queried first, and only an accepted
// answer opens the tabs and their sub pages. LoadListInfo starts the query and OnListInfoResult
// ends it with a retry panel, a wording or the tabs. From then on sub_pages_ owns the content and
// reports back through notices_, and OnSubPageNotify turns those records into visible rows, paging
// and the "more" row. User input goes the other way: tab pushes and scrolling reach sub_pages_
// through short timers, the pager and the retry link directly. info_ready_ separates the two
// stages, and the flags selecting_ and status_busy_ keep the page from reacting to its own
// changes.
constexpr char16_t kLayout[] = u"\\Skrib\\SkribList.xml|ListInfoPage";
// The two ids must differ: both timers share one sink, and OnTimer tells them apart by id alone.
constexpr DWORD kTabTimer = 1, kScrollTimer = 2;
constexpr DWORD kTabMs = 300, kScrollMs = 200;
constexpr LONG kKeyStep = 20;
constexpr int kHotPerVisit = 1;
inline constexpr Key<INT> kToggleState{u"nState"};
inline constexpr Key<std::u16string> kTitle{u"title"};
// The nState value that OnTabToggle takes as pushed; another value, or a record without one,
// counts as released.
constexpr INT kPushed = 2;

// The tabs, by sub page, with the report of a switch to each.
constexpr const char16_t* kTabNames[] = {u"Tab_Msg", u"Tab_UserArray", u"Tab_FollowArray", u"Tab_Info"};
// Same order as kTabNames: the index is the sub page number given to Switch, so a new tab needs
// its entry at the same place in both arrays.
constexpr const char16_t* kTabReports[] = {u"0x8001ad4", u"0x8001ad5", u"0x8001ad6", u"0x8001ad7"};
constexpr size_t kTabs = std::size(kTabNames);

// Compares objects, not interface pointers. COM promises one IUnknown pointer per object, while
// two other interfaces of the same object may have different addresses. Two missing objects do not
// count as the same.
bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
  return x && x.get() == y.get();
}

}  // namespace

// A page may exist without content: with no init data, no list id or no layout it is created but
// empty. Methods that can be called from outside therefore test info_ready_ or view_ before they
// touch the children.
class CListInfoPage final : public lw::CLWControlImpl<IListInfoPage, CSkribPageIdentity> {
 public:
  static constexpr CLSID kClsid = "02AA1947-D3E4-4666-8C7C-53FB52C33A36"_guid;
  using Base = lw::CLWControlImpl<IListInfoPage, CSkribPageIdentity>;

  CListInfoPage() {
    info_->SetHandler(&CListInfoPage::OnListInfoAnswer);
    notices_->SetHandler(&CListInfoPage::OnSubPageNotify);
    // Listening starts before the list id is known, so changes are ignored while list_id_ is 0.
    // The title waits for info_ready_, because only then has the list passed the status checks;
    // the name of a private list is not put in the title by a mere change event.
    list_events_->on_info_changed = [this](UINT64 id) {
      if (id != list_id_ || list_id_ == 0) return;
      UpdateTabCtrlInfo();
      if (info_ready_) UpdateTitle();
    };
    list_events_->Start();
  }

  // Returns S_OK even when it stops early, so the caller gets a page that exists but stays empty.
  // The list id is stored before the layout is loaded, and the query starts only once the children
  // have been found.
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!init) return S_OK;
    sub_type_ = init->Value(ListPageKey::kSubType, BYTE{0});
    const UINT64 id = init->Value(ListPageKey::kListId, UINT64{0});
    if (id == 0) return S_OK;  // the page stays empty
    list_id_ = id;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return S_OK;
    if (!FindChildren()) return S_OK;
    // A click in the page gives it the keys that scroll it.
    if (auto control = QueryAs<ILWControl>(Identity())) control->SetTabStop(TRUE);
    LoadListInfo();
    ComPtr<ILWScrollBar> bar;
    // The scroll bar is optional, unlike the children: without it the page works but does not load
    // on reaching the end.
    if (SUCCEEDED(view_->GetScrollBar(kScrollVertical, bar.Put())) && bar)
      events_.Connect(bar.get(), ControlEvent::kScrollAtEnd, &CListInfoPage::OnScrollEvent);
    events_.Connect(page_retry_.get(), ControlEvent::kClick, &CListInfoPage::OnPageRetry);
    events_.Connect(retry_.get(), ControlEvent::kClick, &CListInfoPage::OnRetry);
    events_.Connect(more_.get(), ControlEvent::kClick, &CListInfoPage::OnMore);
    events_.Connect(manager_link_.get(), ControlEvent::kClick, &CListInfoPage::OnManagerLinkClick);
    events_.Connect(share_link_.get(), ControlEvent::kClick, &CListInfoPage::OnShareLinkClick);
    for (auto& tab : tabs_) events_.ConnectEx(tab.get(), ControlEvent::kToggle, &CListInfoPage::OnTabToggle);
    sub_pages_.Init(list_id_, items_.get(), view_.get(), notices_.get());
    // Counted once per created page, however the loading of the fields ends; Refresh and the retry
    // links do not add to it.
    if (ComPtr<ISkribListLogicHelper> helper = GetListLogicHelper()) helper->AddListHot(list_id_, kHotPerVisit);
    return S_OK;
  }

  // The sub pages go first, then both timers, so a pending tab switch or scroll load cannot reach
  // sub pages that have been destroyed. The sinks are cut before Base::Destroy takes the children
  // down.
  HRESULT Destroy() override {
    sub_pages_.DestroyAll();
    timer_.Erase(kTabTimer);
    timer_.Erase(kScrollTimer);
    pager_.Unbind();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  // IListInfoPage
  HRESULT Refresh() override {
    // Once the fields are accepted only the sub page is loaded again; before that, after a failure
    // or a wording, the whole query is repeated. view_ is null on a page opened without a list id,
    // which leaves nothing to refresh.
    if (info_ready_) {
      sub_pages_.Reload(TRUE);
    } else if (view_) {
      LoadListInfo();
    }
    return S_OK;
  }
  // Before the fields have arrived the number is only stored, and OnListInfoResult opens that sub
  // page later. Afterwards the switch happens at once, without the delay that a pushed tab has.
  HRESULT SetSubType(DWORD sub_type) override {
    sub_type_ = sub_type;
    if (info_ready_) {
      sub_pages_.Switch(sub_type);
      SelectTab(sub_type);
    }
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kKeyDown && view_) OnKeyMessage(static_cast<DWORD>(event->x), handled);
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  // The chain stops at the first child that is missing, and OnCreate then neither loads nor
  // connects anything. The pager binds its own controls as one link of the same chain.
  bool FindChildren() {
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"PageLoadingCtrl", &page_loading_) || !lw::FindChildAs(self, u"ScrollView", &view_) ||
        !lw::FindChildAs(self, u"SwitchPagePanel", &pager_panel_) ||
        !lw::FindChildAs(self, u"PageErrorTipsPanel", &page_error_) ||
        !lw::FindChildAs(self, u"PageErrorRetrySta", &page_retry_) || !lw::FindChildAs(self, u"Tabs", &tab_bar_))
      return false;
    for (size_t i = 0; i < kTabs; ++i)
      if (!lw::FindChildAs(self, kTabNames[i], &tabs_[i])) return false;
    return lw::FindChildAs(self, u"ItemContainer", &items_) && lw::FindChildAs(self, u"LoadingCtrl", &loading_) &&
           lw::FindChildAs(self, u"ErrorTipsPanel", &error_) && lw::FindChildAs(self, u"EmptyTipsPanel", &empty_) &&
           lw::FindChildAs(self, u"EmptyTipsSta1", &empty_text1_) &&
           lw::FindChildAs(self, u"EmptyTipsSta2", &empty_text2_) &&
           lw::FindChildAs(self, u"EmptyTipsManagerLink", &manager_link_) &&
           lw::FindChildAs(self, u"EmptyTipsShareLink", &share_link_) && pager_.Bind(self) &&
           lw::FindChildAs(self, u"ErrorRetrySta", &retry_) && lw::FindChildAs(self, u"MoreItemCtrl", &more_row_) &&
           lw::FindChildAs(self, u"More", &more_) && lw::FindChildAs(self, u"ErrorWordingSta", &wording_);
  }

  // Leaves only the loading panel visible, then queries. A query that cannot start is handled as a
  // failed answer straight away; otherwise the panel would stay, as no answer would come to remove
  // it.
  void LoadListInfo() {
    page_loading_->SetHidden(FALSE);
    for (ILWFrame* f :
         std::initializer_list<ILWFrame*>{view_.get(), pager_panel_.get(), page_error_.get(), wording_.get()})
      f->SetHidden(TRUE);
    ComPtr<ISkribList> list = FindList(list_id_, TRUE);
    if (!list || FAILED(list->QueryListInfo(ListAttr::kAll, info_.get()))) OnListInfoResult(false);
  }

  HRESULT OnListInfoAnswer(LONG result, IMVData*) {
    OnListInfoResult(result == CALLBACK_RESULT_SUCCEED);
    return S_OK;
  }

  // Ends the first stage in one of three ways: the retry panel when the query failed, a wording
  // when the list may not be shown, or the tabs. The first two leave info_ready_ false, so Refresh
  // queries again.
  void OnListInfoResult(bool ok) {
    if (!ok) {
      for (ILWFrame* f :
           std::initializer_list<ILWFrame*>{page_loading_.get(), view_.get(), pager_panel_.get(), wording_.get()})
        f->SetHidden(TRUE);
      page_error_->SetHidden(FALSE);
      return;
    }
    ComPtr<ISkribList> list = FindList(list_id_, TRUE);
    DWORD status = 0;
    const bool known = list && SUCCEEDED(list->GetStatus(&status));
    const bool others = CreatorOf(list.get()) != Util::Contact::GetSelfUin();
    const char16_t* wording = nullptr;
    // The order decides which reason wins: a list both deleted and private shows the deleted
    // wording. The owner is stopped only by deletion, since the private and audit bits count for
    // others alone. A status that cannot be read shares the audit wording.
    if (!known) {
      wording = u"Skrib_List_ErrorTips_Aduit_Fail";
    } else if (status & kListStatusDeleted) {
      wording = u"Skrib_List_ErrorTips_Deleted";
    } else if (others && (status & kListStatusPrivate)) {
      wording = u"Skrib_List_ErrorTips_Privated";
    } else if (others && (status & kListStatusAuditFailed)) {
      wording = u"Skrib_List_ErrorTips_Aduit_Fail";
    }
    if (wording) {
      for (ILWFrame* f :
           std::initializer_list<ILWFrame*>{page_loading_.get(), view_.get(), pager_panel_.get(), page_error_.get()})
        f->SetHidden(TRUE);
      wording_->SetText(LoadPluginString(wording));
      wording_->SetMargin(RECT{0, 10, 0, 0});
      wording_->SetHidden(FALSE);
      return;
    }
    // Set once and not cleared again: from here on Refresh and SetSubType act on the sub pages.
    info_ready_ = true;
    UpdateTabCtrlInfo();
    UpdateTitle();
    page_loading_->SetHidden(TRUE);
    view_->SetHidden(FALSE);
    // The pager panel is hidden before Switch, so that a paging notice from the sub page can show
    // it without being undone here.
    for (ILWFrame* f : std::initializer_list<ILWFrame*>{pager_panel_.get(), page_error_.get(), wording_.get()})
      f->SetHidden(TRUE);
    sub_pages_.Switch(sub_type_);
    SelectTab(sub_type_);
  }

  void UpdateTabCtrlInfo() {
    // A change event can come while the page has no tabs, for instance before the layout is
    // loaded.
    if (!tabs_[1]) return;
    ComPtr<ISkribList> list = FindList(list_id_, FALSE);
    DWORD members = 0, followers = 0;
    if (!list || FAILED(list->GetUserCount(&members))) members = 0;
    if (!list || FAILED(list->GetFansCount(&followers))) followers = 0;
    CFmtString fmt;
    fmt.PropertyDWord(u"NUM", members);
    const CMVStringW member_text = fmt.DoFormat(LoadPluginString(u"Skrib_List_UserArrayTitle"));
    tabs_[1]->SetText(member_text);
    // The formatter is used again, so NUM has to be replaced before the second text; otherwise the
    // followers tab would show the member count. A count that cannot be read shows as 0.
    fmt.PropertyDWord(u"NUM", followers);
    tabs_[2]->SetText(fmt.DoFormat(LoadPluginString(u"Skrib_List_FollowArrayTitle")));
    SKLOG(3, u"Skrib|ListUpdateTabCtrlInfo", u"UserTabText = %s", member_text.c_str());
  }

  // The page may have been opened before its list was held, with no name to title it: the
  // title follows the list's name whichever tab shows.
  void UpdateTitle() {
    ComPtr<ISkribList> list = FindList(list_id_, FALSE);
    const CMVStringW name = CollapseLineBreaks(NameOf(list.get()));
    // A list without a name leaves the title as it is; a later change event for the list runs this
    // again.
    if (name.empty()) return;
    if (auto identity = QueryAs<ISkribPageCtrl>(Identity())) identity->SetPageTitle(name.c_str());
    ComPtr<IMVData> title = Util::Data::CreateMVData();
    title->Set(ListKey::kListId, list_id_);
    title->Set(kTitle, std::u16string(name));
    FireNamed(u"UpdateCurPageData", &ISkribPageItemEvt::UpdateCurPageData, ESKPAGE_LISTINFO, list_id_, title.get());
  }

  // Selects the tab without counting it as the user's push.
  void SelectTab(DWORD sub_type) {
    // Numbers of 4 and above have no tab, so the pushed tab and selected_ stay as they were.
    if (sub_type >= kTabs) return;
    // Setting the pushed state can raise the same toggle event as a click. While selecting_ is
    // true OnTabToggle drops it, so no report or second switch follows.
    selecting_ = true;
    for (size_t i = 0; i < kTabs; ++i) tabs_[i]->SetPushed(i == sub_type ? TRUE : FALSE);
    selecting_ = false;
    selected_ = static_cast<int>(sub_type);
  }

  // Moves the pushed look at once but delays the content. Each push restarts the 300 ms timer, so
  // pushing tab 1 at 0 ms and tab 3 at 200 ms reports and opens only tab 3, at about 500 ms.
  void OnTabToggle(DWORD, ILWElement* sender, IMVData* record) {
    if (selecting_) return;
    int which = -1;
    for (size_t i = 0; i < kTabs; ++i)
      if (Same(sender, tabs_[i].get())) which = static_cast<int>(i);
    if (which < 0) return;
    if (!record || record->Value(kToggleState, INT{0}) != kPushed) {
      selecting_ = true;
      tabs_[which]->SetPushed(TRUE);  // a tab clicked again stays chosen
      selecting_ = false;
      return;
    }
    SelectTab(static_cast<DWORD>(which));
    timer_.Erase(kTabTimer);
    timer_.SetTimeout(kTabMs, kTabTimer);
    pushed_ = which;
  }

  void OnTimer(DWORD id) {
    // Erased first, which makes both timers fire once per start.
    timer_.Erase(id);
    if (id == kTabTimer) {
      if (pushed_ < 0) return;
      FireReport(kTabReports[pushed_]);
      sub_pages_.Switch(static_cast<DWORD>(pushed_));
      // Back to -1, so that a tick without a new push finds nothing to switch to.
      pushed_ = -1;
    } else if (id == kScrollTimer) {
      sub_pages_.OnScrollBottom();
    }
  }

  HRESULT OnSubPageNotify(LONG, UINT_PTR, IMVData* record) {
    if (!record) return S_OK;
    switch (record->Value(SubPageNotice::kType, BYTE{0xFF})) {
      case SubPageNotice::kStatus:
        ShowPageStatus(record);
        break;
      case SubPageNotice::kPaging:
        UpdatePaging(record);
        break;
      case SubPageNotice::kMore:
        // A record without the flag counts as FALSE and hides the row.
        more_row_->SetHidden(record->Value(SubPageNotice::kShowMoreCtrl, BOOL{FALSE}) ? FALSE : TRUE);
        break;
      default:
        break;
    }
    return S_OK;
  }

  void ShowPageStatus(IMVData* record) {
    // Set while rows are shown, hidden and scrolled below. Those changes can bring the view to its
    // end, and OnScrollEvent must not take that for the user asking for more.
    status_busy_ = true;
    const std::u16string bg = sub_pages_.UseLoadingItemBg()
                                  ? CShareResourceMgr::GetInstance().GetImageRef(ShareRes::kLoadingItemBG)
                                  : std::u16string();
    // Set on every status, also to an empty image, so that the background wanted by one sub page
    // does not stay for the next.
    loading_->SetBackgroundImage(bg);
    auto show = [&](bool items, bool loading, bool error, bool empty) {
      items_->SetHidden(items ? FALSE : TRUE);
      loading_->SetHidden(loading ? FALSE : TRUE);
      error_->SetHidden(error ? FALSE : TRUE);
      empty_->SetHidden(empty ? FALSE : TRUE);
    };
    switch (record->Value(SubPageNotice::kPageStatus, BYTE{0})) {
      case SubPageNotice::kLoading:
        show(false, true, false, false);
        break;
      case SubPageNotice::kLoadingWithItems: {
        show(true, true, false, false);
        ComPtr<ILWScrollBar> bar;
        LONG low = 0, high = 0;
        // Scrolls to the end of the range so that the loading row under the items comes into view.
        // If the bar or its range cannot be had, the position stays.
        if (SUCCEEDED(view_->GetScrollBar(kScrollVertical, bar.Put())) && bar &&
            SUCCEEDED(bar->GetScrollRange(&low, &high)))
          view_->SetScrollPos(0, high);
        break;
      }
      case SubPageNotice::kError:
        show(false, false, true, false);
        break;
      case SubPageNotice::kNormal:
        show(true, false, false, false);
        break;
      case SubPageNotice::kEmpty: {
        show(false, false, false, true);
        empty_text1_->SetText(sub_pages_.GetEmptyTips1());
        const CMVStringW second = sub_pages_.GetEmptyTips2();
        empty_text2_->SetText(second);
        empty_text2_->SetHidden(second.empty() ? TRUE : FALSE);
        const EmptyLink link = sub_pages_.GetEmptyLinkType();
        manager_link_->SetHidden(link == EmptyLink::kManageMembers ? FALSE : TRUE);
        share_link_->SetHidden(link == EmptyLink::kShare ? FALSE : TRUE);
        // Reports that a link was offered, by tab: managing members on tabs 0 and 1, sharing on
        // tab 2. Other pairs are not reported.
        if (selected_ == 0 && link == EmptyLink::kManageMembers) FireReport(u"0x8001ad8");
        if (selected_ == 1 && link == EmptyLink::kManageMembers) FireReport(u"0x8001adc");
        if (selected_ == 2 && link == EmptyLink::kShare) FireReport(u"0x8001ae9");
        break;
      }
      default:
        break;
    }
    // Comes after the rows have changed, because it reads from loading_ whether the pager has to
    // be blocked.
    UpdatePager();
    status_busy_ = false;
  }

  void UpdatePaging(IMVData* record) {
    const BOOL show = record->Value(SubPageNotice::kShowSwitchPage, BOOL{FALSE});
    // A number missing from the record keeps its last value: at page 2 of 5, a record with only
    // index 3 gives 3 of 5. The numbers are stored even when the bar is to be hidden.
    pager_.SetPages(record->Value(SubPageNotice::kPageIndex, pager_.current()),
                    record->Value(SubPageNotice::kTotalPageNum, pager_.total()));
    if (!show) {
      pager_panel_->SetHidden(TRUE);
      return;
    }
    // UpdatePager has to follow Show: it hides the bar again when there are fewer than two pages.
    pager_.Show(true);
    UpdatePager();
  }

  void UpdatePager() {
    // The variable receives the hidden flag, so FALSE means that loading_ is visible and the
    // controls get disabled. It starts as TRUE, so a call that writes nothing leaves the pager
    // usable.
    BOOL loading = TRUE;
    loading_->GetHidden(&loading);
    pager_.UpdateButtons(loading == FALSE);
  }

  void OnPager(PagerAction action, std::optional<DWORD> target) {
    if (!target) return;
    // The new page is stored before GotoPage, so notices sent during that call meet the right
    // number. For kNext from page 2 of 5 the pager holds 3 of 5 and the sub page gets GotoPage(3,
    // 2), the 2 being the action's number.
    pager_.SetPages(*target, pager_.total());
    sub_pages_.GotoPage(*target, static_cast<DWORD>(action));
    UpdatePager();
  }

  // Repeats the query for the list's fields, while OnRetry loads only the sub page again.
  void OnPageRetry(IMVData*) { LoadListInfo(); }
  void OnRetry(IMVData*) { sub_pages_.Reload(FALSE); }
  void OnMore(IMVData*) { sub_pages_.OnMoreClick(); }

  void OnManagerLinkClick(IMVData*) {
    if (selected_ == 0) FireReport(u"0x8001ad9");
    if (selected_ == 1) FireReport(u"0x8001add");
    OpenListMemberWnd(list_id_);
  }

  void OnShareLinkClick(IMVData*) {
    if (selected_ == 2) FireReport(u"0x8001aea");
    ComPtr<ISkribList> list = FindList(list_id_, TRUE);
    OpenBroadcast(BuildListShareText(list.get(), list_id_, PageShareSymbols()));
  }

  // Ignored while loading_ is visible or the page itself is changing rows. Each event restarts the
  // 200 ms wait, so events at 0, 100 and 150 ms lead to one OnScrollBottom at about 350 ms.
  // `loading` again holds the hidden flag, but starts as FALSE: if nothing is written, no load
  // starts.
  void OnScrollEvent(IMVData*) {
    BOOL loading = FALSE;
    loading_->GetHidden(&loading);
    if (!loading || status_busy_) return;
    timer_.Erase(kScrollTimer);
    timer_.SetTimeout(kScrollMs, kScrollTimer);
  }

  // Page keys are tried first, then the arrows. `handled` is set only for keys used here; others
  // keep the value they came with.
  void OnKeyMessage(DWORD key, BOOL* handled) {
    if (ScrollForPageKey(view_.get(), key)) {
      if (handled) *handled = TRUE;
      return;
    }
    switch (key) {
      case kVkUp:
        // The layout is brought up to date first, so the step is measured against the present
        // height of the content. A positive step moves towards the top.
        view_->UpdateLayout();
        view_->ScrollBy(0, kKeyStep);
        break;
      case kVkDown:
        view_->UpdateLayout();
        view_->ScrollBy(0, -kKeyStep);
        break;
      default:
        return;
    }
    if (handled) *handled = TRUE;
  }

  UINT64 list_id_ = 0;
  DWORD sub_type_ = 0;
  bool info_ready_ = false;
  bool status_busy_ = false;
  bool selecting_ = false;
  // pushed_ is the tab waiting for its timer, selected_ the one that looks pushed; -1 means none.
  int pushed_ = -1, selected_ = -1;
  ComPtr<ILWFrame> page_loading_, pager_panel_, page_error_, tab_bar_, loading_, error_, empty_, more_row_;
  ComPtr<ILWScrollView> view_;
  ComPtr<ILWStatic> page_retry_, empty_text1_, empty_text2_, manager_link_, share_link_, retry_, more_, wording_;
  ComPtr<ILWButton> tabs_[kTabs];
  ComPtr<ILWPanel> items_;
  CListPager pager_{[this](PagerAction a, std::optional<DWORD> t) { OnPager(a, t); }};
  CControlEventSink<CListInfoPage> events_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  CCallbackSinkHolder<ReplySink<CListInfoPage>> info_{this};
  CCallbackSinkHolder<CallbackKeySink<CListInfoPage>> notices_{this};
  ListEventsHolder list_events_;
  CListInfoSubPageMgr sub_pages_;
};

}  // namespace lists_ui

using lists_ui::CListInfoPage;
SKRIB_OBJECT_ENTRY(CListInfoPage);
SKRIB_OBJECT_ALIAS(CListInfoPage, IListInfoPage::kIid);

namespace {

// A list's page opened again from elsewhere shows the sub page asked for (the first without one).
void UpdateListInfoPage(ILWElement* page, const PageUpdate& update) {
  if (!update.add || !update.init) return;
  // SetSubType stores the number if the fields are still loading and switches at once if they are
  // there, so the page can be reopened at either stage.
  if (auto list = QueryAs<IListInfoPage>(page)) list->SetSubType(update.init->Value(ListPageKey::kSubType, BYTE{0}));
}

}  // namespace

SKRIB_PAGE_UPDATE_STEP(list_info_sub_type, ESKPAGE_LISTINFO, PageUpdateWhen::kNotCurrent, UpdateListInfoPage);
