// The page of one user's idols or fans: fifteen user cards a page in two containers
// that take turns, so that a new page slides in over the old one; the paging bar,
// the strip above the list, the empty-list texts and the retry text of a failed page.

#include <algorithm>
#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "platform/services/main_panel_counters.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/page_number_box.h"
#include "ui/base/api/user_item_mgr_logic.h"
#include "ui/profile/api/relation_list.h"
#include "ui/profile/relations/relation_list_logic.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/page_update.h"
#include "ui/shell/api/shell_evt.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\RelationList.xml|RelationListPage";
constexpr DWORD kStartTimer = 1, kSearchTimer = 2;
constexpr DWORD kStartMs = 50, kSearchMs = 100;
constexpr DWORD kPagingGuardMs = 500;
constexpr DWORD kSlideSteps = 8;
constexpr DWORD kSlideMs = 160;
constexpr DWORD kBubbleMs = 5000;
constexpr LONG kKeyScroll = 30;
constexpr DWORD kVkReturn = 0x0D, kVkUp = 0x26, kVkDown = 0x28;
// After a rewrite the page number's edit puts the caret behind the text.
constexpr LONG kNumberSelStart = 255, kNumberSelEnd = 256;
constexpr COLORREF kGrey = 0xFF808080;
constexpr WORD kNewFansReminder = 8;
constexpr DWORD kSeenOnFansList = 13;
constexpr BYTE kOtherList = 2, kFansItems = 3;
constexpr char16_t kJumpFindReport[] = u"6FAC54B2-8BF1-49C5-AC23-9DFCEDD88F52";

inline constexpr Key<DWORD> kOwner{u"dwUin"};
inline constexpr Key<BYTE> kListType{u"cRelationListType"};
inline constexpr Key<std::u16string> kTitle{u"title"};
inline constexpr Key<BOOL> kSelfIdols{u"bIsSelfIdolList"};
inline constexpr Key<BOOL> kRecent{u"bIsShowRecentBrd"};
inline constexpr Key<BOOL> kExpand{u"bIsExpand"};
inline constexpr Key<std::u16string> kSearchText{u"bsSearchText"};
inline constexpr Key<BOOL> kDelay{u"bIsDelaySearch"};

enum class Paging { kFirst, kPrev, kNext, kLast, kNumber };
struct PagingReport {
  const char16_t* own_idols;
  const char16_t* other;
};
constexpr PagingReport kPagingReports[] = {
    {u"B842BA25-BC97-4618-AF17-CAC24BBC62D7", u"7170124A-D66D-4F8F-AE38-9E3B1A25BD8E"},
    {u"9386ECCA-0903-4A81-A7E8-D1D5366A6017", u"229F5A10-F029-476E-9766-29A56ED785CB"},
    {u"53F3046A-D2BD-48B1-B093-483891EA5A6C", u"C3F92199-3B2D-416A-B013-908219C98781"},
    {u"3F795F76-BD6F-4A48-BC03-43A2945FE498", u"A798DC2C-7BB2-431D-9F16-2EA48E138066"},
    {u"D41FA8D3-224E-441E-BFC1-2F82061B44C4", u"60DA2EC8-56F4-4873-BBD5-B7FADE4378B6"},
};

bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
  return x && x.get() == y.get();
}

}  // namespace

class CRelationListPageCtrl final
    : public com::Containable<
          lw::CLWControlImpl<ISkribRelationListPageCtrl, CSkribPageIdentity, CUserItemMgrSiteBase, ILWAnimationSink>>,
      public IRelationListOwner {
 public:
  static constexpr CLSID kClsid = CLSID_RelationListPageCtrl;
  using Base =
      lw::CLWControlImpl<ISkribRelationListPageCtrl, CSkribPageIdentity, CUserItemMgrSiteBase, ILWAnimationSink>;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent || !init) return E_INVALIDARG;
    init_ = Util::Data::CreateMVData();
    for (const char16_t* key : {u"dwUin", u"cRelationListType", u"bPageDestroyFirst"})
      Util::Data::CopyMVDataField(init_.get(), key, init, key);
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"ItemContanierFrame", &frame_) || !lw::FindChildAs(self, u"PageMgrFrame", &pager_) ||
        !lw::FindChildAs(self, u"PageMgrPanel", &pager_panel_) || !lw::FindChildAs(self, u"ScrollView", &view_) ||
        !lw::FindChildAs(self, u"SlideFrame", &slide_) ||
        !lw::FindChildAs(self, u"ItemContainerFirst", &containers_[0]) ||
        !lw::FindChildAs(self, u"ItemContainerSecond", &containers_[1]) ||
        !lw::FindChildAs(self, u"SearchNoResultSta", &no_result_) ||
        !lw::FindChildAs(self, u"JumpFindSta", &jump_find_) ||
        !lw::FindChildAs(self, u"LoadingFailStaExFirst", &failures_[0]) ||
        !lw::FindChildAs(self, u"LoadingFailStaExSecond", &failures_[1]))
      return E_FAIL;
    lw::FindChildAs(self, u"OperatePanel", &operate_panel_);
    if (!page_box_.Bind(self,
                        {[this](PagerButton which) { OnPagingClick(which); }, [this](DWORD key) { OnNumberKey(key); }}))
      return E_FAIL;
    for (auto& f : failures_) events_.Connect(f.get(), ControlEvent::kNodeClick, &CRelationListPageCtrl::OnRetry);
    events_.Connect(jump_find_.get(), ControlEvent::kClick, &CRelationListPageCtrl::OnJumpFind);
    const BYTE kind = init_->Value(kListType, BYTE{1});
    for (auto& m : managers_) {
      if (!CreateObjectByIid(CLSID_UserItemMgrLogic, ISkribUserItemMgrLogic::kIid, m.PutVoid()) || !m) return E_FAIL;
      m->SetItemPageType(kind == 1 ? kFansItems : kOtherList);
    }
    managers_[0]->SetShowLoading(TRUE);
    timer_.SetTimeout(kStartMs, kStartTimer);
    last_paging_ = GetTickCount();
    slide_animations_[0] = Util::LW::Create<ILWMoveAnimation>();
    slide_animations_[1] = Util::LW::Create<ILWMoveAnimation>();
    if (slide_animations_[1]) slide_animations_[1]->SetSink(this);
    return S_OK;
  }

  HRESULT Destroy() override {
    for (auto& a : slide_animations_)
      if (a) {
        a->Stop();
        a->SetSink(nullptr);
      }
    ResetPage();
    events_.DisconnectAll();
    page_box_.Unbind();
    for (auto& m : managers_) m.Reset();
    return Base::Destroy();
  }

  // ISkribRelationListPageCtrl
  HRESULT UpdatePageData(IMVData* record) override {
    if (!logic_.IsOtherList(record)) return S_OK;
    ResetPage();
    logic_.SetListData(record);
    StartLoading();
    if (strip_) {
      ComPtr<IMVData> data = Util::Data::CreateMVData();
      data->Set(kSelfIdols, BOOL{FALSE});
      strip_->SetData(data.get());
    }
    return S_OK;
  }
  HRESULT ResetPage() override {
    for (auto& c : containers_) HideItems(c.get());
    current_ = 1;
    no_result_->SetHidden(TRUE);
    jump_find_->SetHidden(TRUE);
    timer_.Reset();
    search_pending_ = false;
    for (auto& m : managers_)
      if (m) m->Clear();
    logic_.Reset();
    return S_OK;
  }

  // ISkribItemMgrSite, as the owner of the two card managers
  HRESULT GetItemContainer(ILWPanel** out) override {
    if (!out) return E_INVALIDARG;
    return containers_[current_].CopyTo(out);
  }
  HRESULT GetStyle(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out |= kUserItemShowAccount | kUserItemShowLocation;
    if (logic_.TargetCached()) *out |= 0x20;
    if (show_recent_) *out |= kUserItemShowRecentMsg | kUserItemShowMsgSource;
    return S_OK;
  }
  HRESULT OnItemsLoaded(int state) override {
    if (state == kUserItemsBuilt) {
      OnItemsShown();
      logic_.OnPageShown(TRUE);
    } else if (state == kUserItemsFailed) {
      OnPageFault(kFaultFailed);
      logic_.OnPageShown(FALSE);
    }
    return S_OK;
  }
  // The two operations after the load notice are answered; the three after them are not.
  HRESULT AttachGapItem(IUnknown*) override { return S_OK; }
  HRESULT Reserved1() override { return S_OK; }

  // ILWAnimationSink: the slide ended.
  HRESULT OnAnimationState(IUnknown*, DWORD state) override {
    if (state == kAnimationRunning) return S_OK;
    HideItems(containers_[1 - current_].get());
    containers_[1 - current_]->SetHidden(TRUE);
    Relayout();
    return S_OK;
  }

  // IRelationListOwner
  void OnLoadCurrentPage() override { managers_[current_]->SetShowLoading(TRUE); }
  void OnListInfoChanged() override {
    RefreshPager();
    TakeTitle();
  }
  // A list of a user the host had not met yet is titled without the user's nick: once the owner's account has come,
  // the page and the banner take the title that names the user.
  void TakeTitle() {
    const DWORD owner = logic_.Owner();
    if (!owner) return;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    init_->CopyTo(record.get());
    record->Set(kOwner, owner);
    record->Set(kListType, static_cast<BYTE>(logic_.Kind()));
    CMVBSTR made;
    MakeRelationListPageTitle(made, record.get());
    const std::u16string title(made.View());
    if (title.empty() || title == page_title()) return;
    SetPageTitle(title.c_str());
    record->Set(kTitle, title);
    FireNamed(u"UpdateCurPageData", &ISkribPageItemEvt::UpdateCurPageData, page_type(), page_key(), record.get());
  }
  void OnPageFault(DWORD code) override {
    managers_[current_]->SetShowLoading(FALSE);
    if (code == kFaultFailed) {
      HideItems(containers_[current_].get());
      no_result_->SetHidden(TRUE);
      jump_find_->SetHidden(TRUE);
      failures_[current_]->SetHidden(FALSE);
      Relayout();
    } else if (code == kFaultPending) {
      RECT box{}, page{};
      page_box_.Edit()->GetRect(&box);
      SelfFrame()->GetRect(&page);
      const POINT at{(box.left + box.right) / 2 - page.left, box.top - page.top};
      BubbleTipMgr2::PopupBubbleTip(SelfFrame(), LoadPluginString(u"Skrib_RelationList_PageLoading"), u"BOTTOMRIGHT",
                                    at, u"sysres:Misc\\Bluebar\\BlueBar006.png", kBubbleMs);
    }
  }
  void OnPageCommitted(BOOL same_page) override {
    shown_once_ = false;
    same_page_ = same_page;
    if (!same_page) {
      previous_ = current_;
      current_ = 1 - current_;
    }
    ComPtr<IMVArray> uins = logic_.GetPageUins();
    const DWORD n = uins ? uins->GetCount() : 0;
    if (n > kRelationPageSize) return;
    containers_[current_]->SetHidden(FALSE);
    managers_[current_]->ClearItems(containers_[current_].As<ILWElement>().get());
    if (n > 0) {
      no_result_->SetHidden(TRUE);
      jump_find_->SetHidden(TRUE);
      managers_[current_]->SetUsers(uins.get());
      return;
    }
    const bool own = logic_.Owner() == Util::Contact::GetSelfUin();
    if (logic_.Kind() == RelationListKind::kIdols) {
      jump_find_->SetText(LoadPluginString(own ? u"Skrib_RelationList_NoResult5" : u"Skrib_RelationList_NoResult2"));
      jump_find_->SetHidden(FALSE);
      no_result_->SetHidden(TRUE);
    } else {
      no_result_->SetText(LoadPluginString(own ? u"Skrib_RelationList_NoResult3" : u"Skrib_RelationList_NoResult4"));
      no_result_->SetHidden(FALSE);
      jump_find_->SetHidden(TRUE);
    }
    managers_[current_]->SetShowLoading(FALSE);
    RefreshPager();
    Relayout();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // The list's width is the scroll view's, which has its new size only after the page's change is told.
    if ((event && event->id == FrameEvent::kSizeChanged && (Same(sender, Identity()) || Same(sender, view_.get()))) ||
        layout_fit_.DueOn(sender, Identity(), event))
      Relayout();
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  void OnTimer(DWORD id) {
    if (id == kStartTimer) {
      timer_.Erase(kStartTimer);
      StartUp();
    } else if (id == kSearchTimer) {
      timer_.Erase(kSearchTimer);
      search_pending_ = false;
      RunSearch();
    }
  }

  void StartUp() {
    logic_.RegisterListeners();
    logic_.SetListData(init_.get());
    if (operate_panel_ &&
        CreateObjectByIid(CLSID_ListTopOperateAreaCtrl, ISkribListTopOperateArea::kIid, strip_.PutVoid()) && strip_ &&
        SUCCEEDED(strip_->OnCreate(operate_panel_.As<ILWElement>().get(), nullptr))) {
      show_recent_ = SKCommon::API::GetSettingBool(u"bShowNewestMsg", FALSE);
      ComPtr<IMVData> data = Util::Data::CreateMVData();
      data->Set(kSelfIdols, BOOL{FALSE});
      data->Set(kRecent, show_recent_);
      strip_->SetData(data.get());
      events_.Connect(strip_.get(), kStripExpanded, &CRelationListPageCtrl::OnStripExpanded);
      events_.Connect(strip_.get(), kStripRecentBroadcasts, &CRelationListPageCtrl::OnStripRecent);
      events_.Connect(strip_.get(), kStripSearch, &CRelationListPageCtrl::OnStripSearch);
    } else {
      strip_.Reset();
    }
    for (auto& m : managers_) m->Init(this);
    no_result_->SetHidden(TRUE);
    jump_find_->SetHidden(TRUE);
    for (auto& f : failures_) {
      f->Clear();
      f->AppendText(LoadPluginString(u"Skrib_RelationList_LoadingFail"), kGrey, u"", u"arrow");
      ComPtr<IMVData> link = Util::Data::CreateMVData();
      link->SetAs(lw::node::kLabel, std::u16string(u"Refresh"));
      link->SetAs(lw::node::kContent, std::u16string(LoadPluginString(u"Skrib_RelationList_Refresh")));
      link->SetAs(lw::node::kConfig, std::u16string(u"com.mirevo.skrib:LinkTextNode"));
      f->AppendNode(u"link", link.get());
      f->SetHidden(TRUE);
    }
    StartLoading();
    if (init_->Value(kListType, BYTE{0}) == 1) {
      if (auto panel = Util::Core::GetService<IHostMainPanelService>()) {
        ComPtr<IMVArray> kinds = Util::Data::CreateMVArray();
        kinds->Append(kNewFansReminder);
        panel->ResetCounts(kinds.get());
        panel->ClearCounts(kinds.get(), kSeenOnFansList);
      }
    }
  }

  void StartLoading() {
    for (auto& c : containers_) c->MoveTo(0, 0);
    for (auto& m : managers_) m->SetShowLoading(FALSE);
    for (auto& f : failures_) f->SetHidden(TRUE);
    logic_.GoFirst();
    RefreshPager();
    Relayout();
  }

  void OnItemsShown() {
    if (shown_once_) return;
    shown_once_ = true;
    managers_[current_]->SetShowLoading(FALSE);
    failures_[current_]->SetHidden(TRUE);
    RefreshPager();
    if (same_page_) {
      Relayout();
      return;
    }
    view_->SetScrollPos(0, 0);
    Slide();
  }

  // The new page comes in from the side it lies on, the old one leaves to the other.
  void Slide() {
    Relayout();
    SIZE size{};
    SelfFrame()->GetSize(&size);
    const LONG w = size.cx;
    const bool forward = logic_.PreviousPage() < logic_.CurrentPage();
    ILWFrame* old_one = containers_[1 - current_].As<ILWFrame>().get();
    ILWFrame* new_one = containers_[current_].As<ILWFrame>().get();
    SIZE old_size{}, new_size{};
    old_one->GetSize(&old_size);
    new_one->GetSize(&new_size);
    old_one->SetHidden(FALSE);
    if (!slide_animations_[0] || !slide_animations_[1]) {
      OnAnimationState(nullptr, kAnimationEnded);
      return;
    }
    const LONG out_x = forward ? -w : w, in_x = forward ? w : -w;
    slide_animations_[0]->SetTarget(old_one);
    slide_animations_[0]->SetFromTo(RECT{0, 0, old_size.cx, old_size.cy},
                                    RECT{out_x, 0, out_x + old_size.cx, old_size.cy});
    slide_animations_[1]->SetTarget(new_one);
    slide_animations_[1]->SetFromTo(RECT{in_x, 0, in_x + new_size.cx, new_size.cy},
                                    RECT{0, 0, new_size.cx, new_size.cy});
    for (auto& a : slide_animations_) {
      a->SetTiming(kSlideMs, kSlideSteps);
      a->Start();
    }
  }

  void RefreshPager() {
    const int pages = logic_.PageCount();
    pager_->SetHidden(pages <= 1 ? TRUE : FALSE);
    page_box_.ShowNumber(static_cast<DWORD>(pages == 0 ? 0 : logic_.CurrentPage() + 1), kNumberSelStart, kNumberSelEnd);
    page_box_.Edit()->Enable(pages >= 1 ? TRUE : FALSE);
    CFmtString fmt;
    CMVStringW count;
    count.Format(u"%lu", static_cast<DWORD>(pages));
    fmt.PropertyStr(u"PAGES", count);
    page_box_.ShowTotal(fmt.DoFormat(LoadPluginString(u"Skrib_RelationList_TotalPage")));
    page_box_.SetEnds(logic_.IsFirstPage(), logic_.IsLastPage());
  }

  // A page filled while hidden lays itself out when it shows.
  void Relayout() {
    if (!frame_ || !pager_ || !view_ || !slide_ || !containers_[0] || !containers_[1] ||
        !layout_fit_.Ready(SelfFrame()))
      return;
    SIZE page{};
    SelfFrame()->GetSize(&page);
    SIZE bar{};
    BOOL hidden = TRUE;
    pager_->GetHidden(&hidden);
    if (!hidden) pager_->GetSize(&bar);
    frame_->SetSize(page.cx, page.cy - bar.cy);
    view_->ShowScrollBar(kScrollVertical, logic_.PageCount() > 0 ? TRUE : FALSE);
    SIZE content{};
    view_->GetViewSize(&content);
    if (operate_panel_) operate_panel_->SetSize(content.cx, -1);
    for (auto& c : containers_) c->SetSize(content.cx, -1);
    // Below the strip the list fills the view, so that its empty and failure texts show.
    SIZE items{}, strip{};
    containers_[current_]->GetSize(&items);
    if (operate_panel_) operate_panel_->GetSize(&strip);
    slide_->SetSize(content.cx, std::max<LONG>(items.cy, content.cy - strip.cy));
  }

  void OnPagingClick(PagerButton button) {
    const auto which = static_cast<Paging>(button);
    if (which == Paging::kPrev || which == Paging::kNext) {
      if (GetTickCount() - last_paging_ < kPagingGuardMs) return;
    }
    if (!Util::Contact::IsOnline(Util::Contact::GetSelfUin())) return;
    if (which == Paging::kPrev || which == Paging::kNext) last_paging_ = GetTickCount();
    failures_[current_]->SetHidden(TRUE);
    switch (which) {
      case Paging::kFirst:
        logic_.GoFirst();
        break;
      case Paging::kPrev:
        logic_.GoPrev();
        break;
      case Paging::kNext:
        logic_.GoNext();
        break;
      default:
        logic_.GoLast();
        break;
    }
    Report(which);
  }

  void Report(Paging which) {
    const bool own_idols = logic_.Kind() == RelationListKind::kIdols && logic_.Owner() == Util::Contact::GetSelfUin();
    const PagingReport& r = kPagingReports[static_cast<size_t>(which)];
    FireReport(own_idols ? r.own_idols : r.other);
  }

  void OnNumberKey(DWORD key) {
    if (key == kVkUp || key == kVkDown) {
      view_->ScrollBy(0, key == kVkUp ? kKeyScroll : -kKeyScroll);
      return;
    }
    if (key != kVkReturn) return;
    const DWORD pages = static_cast<DWORD>(logic_.PageCount());
    const TypedPage typed = ParseTypedPage(page_box_.TypedText(), pages);
    if (typed.understood) page_box_.ShowNumber(pages == 0 ? 0 : typed.index + 1, kNumberSelStart, kNumberSelEnd);
    failures_[current_]->SetHidden(TRUE);
    logic_.GoToPage(static_cast<int>(typed.index));
    Report(Paging::kNumber);
  }

  void OnRetry(IMVData* record) {
    std::u16string label;
    if (!record || !record->Get(Key<std::u16string>{lw::node_event::kLabel}, &label) || label != u"Refresh") return;
    failures_[current_]->SetHidden(TRUE);
    logic_.Reload();
  }

  void OnJumpFind(IMVData*) {
    FireReport(kJumpFindReport);
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_SEARCH, Skrib::PageCreator::GetDefaultPageKey(), BOOL{TRUE},
         static_cast<IMVData*>(nullptr));
  }

  void OnStripExpanded(IMVData* record) {
    if (record) record->Get(kExpand, &expanded_);
    Relayout();
  }
  void OnStripRecent(IMVData* record) {
    if (record) record->Get(kRecent, &show_recent_);
    managers_[current_]->SetShowRecentMsg(show_recent_);
  }
  void OnStripSearch(IMVData* record) {
    if (!record) return;
    record->Get(kSearchText, &search_text_);
    if (!record->Value(kDelay, BOOL{FALSE})) {
      timer_.Erase(kSearchTimer);
      search_pending_ = false;
      RunSearch();
    } else if (!search_pending_) {
      search_pending_ = true;
      timer_.SetTimeout(kSearchMs, kSearchTimer);
    }
  }
  void RunSearch() {
    BOOL failing = TRUE;
    failures_[current_]->GetHidden(&failing);
    if (!failing || logic_.Requesting()) return;
    logic_.Search(search_text_);
  }

  static void HideItems(ILWPanel* container) {
    DWORD n = 0;
    container->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      if (SUCCEEDED(container->GetChildAt(i, child.Put())) && child)
        if (auto f = child.As<ILWFrame>()) f->SetHidden(TRUE);
    }
  }

  ComPtr<IMVData> init_;
  BOOL expanded_ = FALSE, show_recent_ = FALSE;
  std::u16string search_text_;
  ComPtr<ISkribListTopOperateArea> strip_;
  ComPtr<ILWPanel> operate_panel_, pager_panel_;
  ComPtr<ILWFrame> frame_, pager_, slide_;
  ComPtr<ILWScrollView> view_;
  ComPtr<ILWPanel> containers_[2];
  CPageNumberBox page_box_;
  ComPtr<ILWStatic> no_result_, jump_find_;
  ComPtr<ILWRichStatic> failures_[2];
  ComPtr<ISkribUserItemMgrLogic> managers_[2];
  int current_ = 1, previous_ = 0;
  BOOL same_page_ = FALSE;
  bool shown_once_ = false;
  bool search_pending_ = false;
  lw::OwedFit layout_fit_;
  DWORD last_paging_ = 0;
  ComPtr<ILWMoveAnimation> slide_animations_[2];
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  CControlEventSink<CRelationListPageCtrl> events_{this};
  CRelationListLogic logic_{this};
};
SKRIB_OBJECT_ENTRY(CRelationListPageCtrl);
SKRIB_OBJECT_ALIAS(CRelationListPageCtrl, ISkribRelationListPageCtrl::kIid);

namespace {

// A list opened again from elsewhere (another user or kind too) starts over with it.
void UpdateRelationList(ILWElement* page, const PageUpdate& update) {
  if (auto list = QueryAs<ISkribRelationListPageCtrl>(page)) list->UpdatePageData(update.init);
}

}  // namespace

SKRIB_PAGE_UPDATE_STEP(relation_list_idols, ESKPAGE_IDOL, PageUpdateWhen::kNotCurrent, UpdateRelationList);
SKRIB_PAGE_UPDATE_STEP(relation_list_fans, ESKPAGE_FANS, PageUpdateWhen::kNotCurrent, UpdateRelationList);
