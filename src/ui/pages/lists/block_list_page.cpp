// The users the signed-in user blocks, fifteen to a page, with a pager, a tip
// about unblocking shown once ever, and one row per user. Two containers take
// turns: the new page slides in while the old one slides out.

#include <algorithm>
#include <array>
#include <vector>

#include "core/api/code_texts.h"
#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/text.h"
#include "platform/services/contact.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/page_number_box.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/pages/api/block_list_page.h"
#include "ui/pages/lists/block_list_loader.h"
#include "ui/shell/api/page_ctrl.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|Block";
constexpr char16_t kLayout[] = u"Skrib\\BlockList.xml|BlockListPage";
constexpr char16_t kTipLayout[] = u"\\Skrib\\BlockList.xml|UserTip";
constexpr char16_t kTipShownSetting[] = u"cBlockPageEduTipFlage";
// Both timers run on the one timer_ and are told apart by these ids in OnTimer.
constexpr DWORD kSearchTimer = 101, kStartTimer = 103;
constexpr DWORD kSearchMs = 100, kStartMs = 50;
constexpr DWORD kTipMs = 5000;
constexpr DWORD kSlideMs = 200, kSlideSteps = 8;
constexpr DWORD kVkEnter = 13;
// After a rewrite the page number's edit puts the caret behind the text.
constexpr LONG kNumberSelStart = 255, kNumberSelEnd = 256;
// While the own status is this one, a row's head or nick opens nothing.
constexpr DWORD kStatusNoGuestPage = 20;
constexpr RECT kTipMargin{0, 22, 16, 0};
constexpr BYTE kGenderFemale = 2;

// What a paging step that went nowhere tells beside the page number.
constexpr CodeText<DWORD> kPageTipTexts[] = {
    {kPageBeyond, u"Skrib_RelationList_PageNumBeyond"},
    {kPageLoading, u"Skrib_RelationList_PageLoading"},
    {kPageError, u"Skrib_RelationList_PageError"},
};

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<int> kModule{u"nModule"};
inline constexpr Key<int> kX{u"nX"};
inline constexpr Key<int> kY{u"nY"};

// Two interface pointers to one COM object may differ, while its IUnknown is always the same
// pointer, so that is what gets compared. Null on either side counts as not the same.
bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
  return x && x.get() == y.get();
}

}  // namespace

// Owns a fixed pool of rows for each of the two containers and refills them instead of making new
// ones per page. Creation only binds the layout; the start timer then makes the rows and asks the
// loader for the first page. From there the loader drives the page through the sink methods:
// OnPageReady fills the container that is not current and swaps the two, and later updates touch
// just the rows of the current one. A row's uin of 0 marks it as free, and lookups, relation
// updates and the tip all depend on that mark.
class CBlockListPageCtrl final : public lw::CLWControlImpl<IBlockListPageCtrl, CSkribPageIdentity>,
                                 public IBlockListLoaderSink {
 public:
  using Base = lw::CLWControlImpl<IBlockListPageCtrl, CSkribPageIdentity>;
  static constexpr CLSID kClsid = CLSID_BlockListPageCtrl;

  // The page reads nothing of its record, but is made only with one, as every page is.
  HRESULT OnCreate(ILWElement* parent, IMVData* data) override {
    if (!parent || !data) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // A layout that lacks one of these parts still counts as created, but the method leaves before
    // the sink and the start timer are set, so no page is ever loaded. The null checks in
    // ResetPage and ClearContainer cover that state.
    if (!lw::FindChildAs(self, u"ItemContanierFrame", &item_frame_) ||
        !lw::FindChildAs(self, u"PageMgrFrame", &pager_frame_) ||
        !lw::FindChildAs(self, u"PageMgrPanel", &pager_panel_) || !lw::FindChildAs(self, u"ScrollView", &scroll_) ||
        !lw::FindChildAs(self, u"ItemContainerFirst", &containers_[0]) ||
        !lw::FindChildAs(self, u"ItemContainerSecond", &containers_[1]) ||
        !lw::FindChildAs(self, u"Loading", &loading_) || !lw::FindChildAs(self, u"DataState", &data_state_) ||
        !lw::FindChildAs(self, u"SearchFrame", &search_frame_) ||
        !lw::FindChildAs(self, u"SearchFrameBorder", &search_border_) ||
        !lw::FindChildAs(self, u"SearchEdit", &search_edit_) || !lw::FindChildAs(self, u"SearchIcon", &search_icon_) ||
        !lw::FindChildAs(self, u"SearchNoResultSta", &search_none_)) {
      return S_OK;
    }
    if (!pager_.Bind(self, {[this](PagerButton which) { OnPaging(which); }, [this](DWORD key) { OnPageKey(key); }}))
      return S_OK;
    events_.Connect(search_edit_.get(), ControlEvent::kEditChanged, &CBlockListPageCtrl::OnSearchChanged);
    events_.Connect(search_icon_.get(), ControlEvent::kStaticClick, &CBlockListPageCtrl::OnSearchIcon);
    loader_.SetSink(this);
    loading_->SetHidden(FALSE);
    // Making the rows and the first request wait for this timer, so creation returns quickly with
    // the loading sign already switched on.
    timer_.SetTimeout(kStartMs, kStartTimer);
    return S_OK;
  }

  HRESULT Destroy() override {
    // Comes first because it hides rows that must still exist; they are destroyed further down.
    // The sink and the slide relay are cut before the inner object goes, so that a late reply or
    // animation end does not reach a page already taken apart.
    ResetPage();
    CloseTip(true);
    timer_.Reset();
    events_.DisconnectAll();
    pager_.Unbind();
    for (auto& rows : rows_) {
      for (auto& [uin, row] : rows) row->Destroy();
      rows.clear();
    }
    loader_.SetSink(nullptr);
    lw::ResetRelay(slide_sink_.get());
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // The page's own size lays it out again; hidden, it closes the tip about unblocking.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    const HRESULT hr = Base::OnEvent(sender, event, handled, result);
    // Events of child elements can pass through here too, so the sender is compared with the page
    // itself before the layout or the tip is touched.
    if (event && Same(sender, Identity())) {
      if (event->id == FrameEvent::kSizeChanged || layout_fit_.DueOn(sender, Identity(), event)) {
        LayoutPage();
      } else if (event->id == FrameEvent::kHiddenChanged && event->x != 0) {
        CloseTip(false);
      } else if (event->id == FrameEvent::kHiddenChanged && failed_unshown_) {
        // The branch before took the case where x is not 0, the page being hidden, so here the
        // page has just become visible.
        RetryFirstPage();
      }
    }
    return hr;
  }

  HRESULT ResetPage() override {
    ClearContainer(0);
    ClearContainer(1);
    // OnPageReady swaps before it fills, so starting from 1 puts the first page into container 0.
    current_container_ = 1;
    if (search_none_) search_none_->SetHidden(TRUE);
    timer_.Erase(kSearchTimer);
    timer_.Erase(kStartTimer);
    search_pending_ = false;
    // This sets the loader's previous page back to -1, which keeps the next first page from
    // sliding in.
    loader_.Reset();
    return S_OK;
  }

  // IBlockListLoaderSink
  void OnAccountInfoUpdate(IMVArray* uins) override {
    for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!uins->GetAt(i, &uin)) continue;
      // RowOf searches the current container only, so changes to users who are not on the page
      // shown are skipped. Those rows get their data from RowRecord when their page comes up.
      ComPtr<IBlockListItemCtrl> row = RowOf(uin);
      ComPtr<IMVData> account;
      if (!row || !SKUser::API::QueryAccountInfo(uin, account.Put()) || !account) continue;
      const CSKAccountInfoRead read(account.get());
      // A row hidden for want of a nick shows once the nick is known.
      if (SUCCEEDED(
              row->SetUserInfo(read.GetAccount().c_str(), read.GetNick().c_str(), read.IsFamous() ? TRUE : FALSE)))
        row->SetHidden(FALSE);
    }
  }
  void OnPageReady() override {
    // A page slides in only over one shown before: a failed load leaves the loader a previous page that never
    // showed, whose container has no size to slide from.
    const bool slide = shown_once_ && loader_.GetPrevPage() != -1;
    shown_once_ = true;
    failed_unshown_ = false;
    const int old = current_container_;
    // The swap comes before the filling: the new rows go into the container that is out of view,
    // and RowOf and OnRelationChanged refer to the new page from here on.
    current_container_ = old == 1 ? 0 : 1;
    loading_->SetHidden(TRUE);
    ComPtr<IMVArray> uins = loader_.GetPageUins();
    // Null stands for a list without users, for which the loader has no page stored. The empty
    // state then takes the place of the rows.
    if (!uins) {
      data_state_->SetHidden(FALSE);
      item_frame_->SetHidden(TRUE);
      UpdatePager();
      return;
    }
    data_state_->SetHidden(TRUE);
    item_frame_->SetHidden(FALSE);
    // In mode 0 a page without uins leaves the rows alone, while any other mode lets it through so
    // that the old rows are cleared. More than fifteen uins are not filled in, as a container has
    // no more rows than that.
    if ((loader_.GetMode() != 0 || uins->GetCount() > 0) && uins->GetCount() <= kBlockPageSize) {
      search_none_->SetHidden(loader_.GetMode() == 1 && uins->GetCount() == 0 ? FALSE : TRUE);
      UpdatePager();
      BeginHeadBatch();
      ILWPanel* container = containers_[current_container_].get();
      container->BeginUpdate();
      auto& rows = rows_[current_container_];
      for (auto& [uin, row] : rows) {
        // Every row is freed first, because a shorter page would otherwise keep old users: after a
        // full page, one with 2 uins leaves 13 rows that must stay hidden.
        uin = 0;
        row->SetHidden(TRUE);
      }
      // Also bounded by the rows at hand, since Start skips a row that could not be created and
      // the pool may be smaller than a page.
      for (DWORD i = 0; i < uins->GetCount() && i < rows.size(); ++i) {
        DWORD uin = 0;
        uins->GetAt(i, &uin);
        rows[i].first = uin;
        // Unhidden before Init, so that a row which Init hides stays hidden. OnAccountInfoUpdate
        // shows it later, when its nick is known.
        rows[i].second->SetHidden(FALSE);
        rows[i].second->Init(RowRecord(uin).get());
      }
      container->EndUpdate();
      EndHeadBatch();
      // Runs after the filling because it takes the first uin that is not 0 from the current rows
      // to choose its wording.
      ShowUserTip();
    }
    if (slide) {
      // Back to the top first, so that the new page is seen from its first row and not from where
      // the old one was scrolled to.
      scroll_->SetScrollPos(0, 0);
      SlidePages(old);
    } else {
      containers_[current_container_]->SetHidden(FALSE);
      containers_[old]->SetHidden(TRUE);
    }
    LayoutPage();
  }
  void OnRelationChanged(DWORD uin) override {
    for (auto& [row_uin, row] : rows_[current_container_]) {
      // A uin of 0 in the call refreshes each row in use, any other value just the row of that
      // user. Free rows are passed over, or they would be asked about user 0.
      if (row_uin != 0 && (uin == 0 || row_uin == uin))
        row->UpdateRelation(SKUser::API::IsMyBlock(row_uin), SKUser::API::IsMyIdol(row_uin), IsRemindUin(row_uin));
    }
  }
  void OnLoadingStart() override { loading_->SetHidden(FALSE); }
  void UpdatePager() override {
    const DWORD total = loader_.GetTotalPages();
    pager_frame_->SetHidden(total > 1 ? FALSE : TRUE);
    // The loader counts pages from 0 and the pager from 1, so index 2 shows as 3. Before any page
    // is shown the index is -1, which comes out as 0, the same number an empty list gets.
    pager_.ShowNumber(total == 0 ? 0 : static_cast<DWORD>(loader_.GetCurPage() + 1), kNumberSelStart, kNumberSelEnd);
    CFmtString pages;
    pages.PropertyDWord(u"PAGES", total);
    pager_.ShowTotal(pages.DoFormat(LoadPluginString(u"Skrib_RelationList_TotalPage")));
    pager_.SetEnds(loader_.IsFirstPage(), loader_.IsLastPage());
  }
  void OnPageError(DWORD code) override {
    // Remembered only until something has been shown. OnEvent reads it when the page becomes
    // visible and tries again; after that the pager or the shown rows remain to work with.
    if (!shown_once_) failed_unshown_ = true;
    loading_->SetHidden(TRUE);
    ShowPageTip(code);
  }
  void ResetContainer() override { current_container_ = 1; }

 private:
  ComPtr<IMVData> RowRecord(DWORD uin) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kUin, uin);
    ComPtr<IMVData> account;
    // Account fields are set only when the account is known at this moment. Otherwise the record
    // carries just the uin and the relation flags, and the rest reaches the row through
    // OnAccountInfoUpdate.
    if (SKUser::API::QueryAccountInfo(uin, account.Put()) && account) {
      const CSKAccountInfoRead read(account.get());
      record->Set(BlockRowKey::kAccount, std::u16string(read.GetAccount()));
      record->Set(BlockRowKey::kNick, std::u16string(read.GetNick()));
      record->Set(BlockRowKey::kVip, read.IsFamous() ? TRUE : FALSE);
    }
    record->Set(BlockRowKey::kBlock, SKUser::API::IsMyBlock(uin) ? TRUE : FALSE);
    record->Set(BlockRowKey::kFollow, SKUser::API::IsMyIdol(uin) ? TRUE : FALSE);
    record->Set(BlockRowKey::kRemind, IsRemindUin(uin) ? TRUE : FALSE);
    record->Set(BlockRowKey::kQuitSave, loader_.GetOwnerUin() == Util::Contact::GetSelfUin() ? TRUE : FALSE);
    return record;
  }

  // Gives null for a user who is not in the current container. Callers use that to drop late
  // updates and clicks that belong to a page already left.
  ComPtr<IBlockListItemCtrl> RowOf(DWORD uin) {
    for (auto& [row_uin, row] : rows_[current_container_]) {
      if (row_uin == uin) return row;
    }
    return {};
  }

  // Hides and frees the rows but does not destroy them, because the same row objects serve the
  // next page put into this container.
  void ClearContainer(int index) {
    if (!containers_[index]) return;
    containers_[index]->BeginUpdate();
    for (auto& [uin, row] : rows_[index]) {
      uin = 0;
      row->SetHidden(TRUE);
    }
    containers_[index]->EndUpdate();
  }

  // A page that failed before it showed anything has no pager to retry with (one page or none): it asks again
  // each time it is shown, so that it fills once the server answers.
  void RetryFirstPage() {
    // Cleared before the call, as a failure may come back through OnPageError while FirstPage is
    // still running and must be able to set it again.
    failed_unshown_ = false;
    loading_->SetHidden(FALSE);
    const DWORD result = loader_.FirstPage();
    // A result returned directly has not passed through OnPageError, so it is handed on here.
    // kPageLoading is left out because the outstanding request will report its own end.
    if (result != kPageOk && result != kPageLoading) OnPageError(result);
    UpdatePager();
  }

  void OnTimer(DWORD id) {
    if (id == kStartTimer) {
      timer_.Erase(kStartTimer);
      Start();
    } else if (id == kSearchTimer) {
      timer_.Erase(kSearchTimer);
      // Lowered before the search runs, so that the next edit can set the timer again.
      search_pending_ = false;
      RunSearch();
    }
  }

  void Start() {
    // Makes all rows for both containers up front, 2 times 15, so that turning a page needs no new
    // objects. A row that fails to be created is left out, and the pages then show one row fewer.
    for (int c = 0; c < 2; ++c) {
      for (DWORD i = 0; i < kBlockPageSize; ++i) {
        ComPtr<IBlockListItemCtrl> row;
        if (!CreateObjectByIid(IBlockListItemCtrl::kIid, IBlockListItemCtrl::kIid, row.PutVoid()) || !row ||
            FAILED(row->OnCreate(QueryAs<ILWElement>(containers_[c].get()).get(), nullptr))) {
          continue;
        }
        events_.Connect(row.get(), kBlockRowAction, &CBlockListPageCtrl::OnRowAction);
        events_.Connect(row.get(), kBlockRowMenu, &CBlockListPageCtrl::OnRowMenu);
        row->SetHidden(TRUE);
        rows_[c].emplace_back(0, row);
      }
    }
    // Has to come before FirstPage, which decides from the count whether there is anything to
    // request. The count request sent here is still the one awaited when FirstPage runs, so no
    // second one goes out.
    loader_.Init();
    containers_[0]->MoveTo(0, 0);
    containers_[1]->MoveTo(0, 0);
    search_frame_->SetHidden(TRUE);
    search_none_->SetHidden(TRUE);
    loader_.FirstPage();
    UpdatePager();
    LayoutPage();
  }

  void SlidePages(int old) {
    SIZE size{};
    GetSize(&size);
    const LONG w = size.cx;
    // Back to an earlier page slides to the right, on to a later one to the left.
    const bool back = loader_.GetPrevPage() >= loader_.GetCurPage();
    ILWFrame* leaving = containers_[old].get();
    ILWFrame* coming = containers_[current_container_].get();
    // Must be visible before its animation starts, since it was hidden when its last turn ended or
    // has not been shown yet.
    coming->SetHidden(FALSE);
    RECT from{}, to{};
    leaving->GetRect(&from);
    const LONG height = from.bottom - from.top;
    // Both containers travel with the size of the leaving one. With a page and container 400 wide
    // and 900 high, going forward takes the old one from 0 to -400 and brings the new one from 400
    // to 0; going back mirrors this, with the old one ending at 400 and the new one starting at
    // -400.
    to = RECT{back ? w : -w, 0, (back ? w : -w) + (from.right - from.left), height};
    Slide(0, leaving, from, to);
    const LONG enter = back ? -w : w;
    Slide(1, coming, RECT{enter, 0, enter + (from.right - from.left), height},
          RECT{0, 0, from.right - from.left, height});
  }

  void Slide(int which, ILWFrame* frame, const RECT& from, const RECT& to) {
    // The animation object is made on first use and kept for later turns. If it cannot be made,
    // the frame jumps to its end position and the end is reported by hand, so that the old rows
    // are still cleared and the layout is still renewed.
    if (!slides_[which] &&
        FAILED(Util::LW::CreateObject(ILWMoveAnimation::kIid, ILWMoveAnimation::kIid, slides_[which].PutVoid()))) {
      frame->MoveTo(to.left, to.top);
      OnSlideState(nullptr, kAnimationEnded);
      return;
    }
    slides_[which]->SetSink(slide_sink_.get());
    slides_[which]->SetTarget(frame);
    slides_[which]->SetFromTo(from, to);
    slides_[which]->SetTiming(kSlideMs, kSlideSteps);
    slides_[which]->Start();
  }

  // Both slides report here, so one page turn can run this twice; clearing an already cleared
  // container again changes nothing.
  HRESULT OnSlideState(IUnknown*, DWORD state) {
    if (state == kAnimationEnded) {
      const int other = current_container_ == 1 ? 0 : 1;
      ClearContainer(other);
      // The frame of the rows is as high as the page that stays.
      LayoutPage();
    }
    return S_OK;
  }

  void ShowPageTip(DWORD code) {
    // kPageOk has no entry in the table, which lets OnPaging and OnPageKey hand over each result
    // without checking it first.
    const char16_t* id = TextOfCode(kPageTipTexts, code);
    if (!id) return;
    ILWEdit* number = pager_.Edit();
    if (!number) return;
    ComPtr<ILWFrame> owner = QueryAs<ILWFrame>(number);
    POINT at{};
    if (lw::IsLaidOut(owner.get())) {
      SIZE edit{};
      number->GetSize(&edit);
      // The tip points at the top edge of the number's edit, in its middle: an edit 40 wide gives
      // x = 20, y = 0.
      at = POINT{edit.cx / 2, 0};
    } else {
      // No pager shows (one page or none): the tip stands in the page, over the middle of the pager's place.
      owner = SelfFrame();
      const SIZE page = lw::LaidOutSize(owner.get());
      // For a page of 400 by 600 and a pager height of 30 this gives the point 200, 570.
      at = POINT{page.cx / 2, page.cy - lw::LaidOutSize(pager_frame_.get()).cy};
    }
    BubbleTipMgr2::PopupBubbleTip(owner.get(), LoadPluginString(id), u"BOTTOMRIGHT", at,
                                  u"sysres:Misc\\Bluebar\\BlueBar006.png", kTipMs);
  }

  // A step that succeeds shows no tip here; the page itself arrives through OnPageReady. A load
  // that fails later brings its tip through OnPageError instead.
  void OnPaging(PagerButton which) {
    switch (which) {
      case PagerButton::kFirst:
        ShowPageTip(loader_.FirstPage());
        break;
      case PagerButton::kPrev:
        ShowPageTip(loader_.PrevPage());
        break;
      case PagerButton::kNext:
        // Nothing needs storing here, because ShowUserTip has already written the setting by the
        // time its tip is in place.
        CloseTip(false);
        ShowPageTip(loader_.NextPage());
        break;
      case PagerButton::kLast:
        ShowPageTip(loader_.LastPage());
        break;
    }
  }

  void OnPageKey(DWORD key) {
    if (key != kVkEnter) return;
    const TypedPage typed = ParseTypedPage(pager_.TypedText(), loader_.GetTotalPages());
    // The index counts from 0, so a typed 3 gives index 2 and is written back as 3.
    if (typed.understood) pager_.ShowNumber(typed.index + 1, kNumberSelStart, kNumberSelEnd);
    // Entering the number of the page already shown does nothing, so it causes neither a slide nor
    // a tip.
    if (static_cast<int>(typed.index) != loader_.GetCurPage()) ShowPageTip(loader_.GoToPage(typed.index));
  }

  void OnSearchChanged(IMVData*) {
    // The first change starts the wait and later ones do not restart it, so the search runs about
    // 100 ms after the first of a burst. It still sees the newest text, as RunSearch reads the
    // edit when the timer fires.
    if (search_pending_) return;
    search_pending_ = true;
    timer_.SetTimeout(kSearchMs, kSearchTimer);
  }
  void OnSearchIcon(IMVData*) {
    std::u16string text;
    search_edit_->GetText(&text);
    if (text.empty()) search_edit_->SetFocus();
    // The click searches at once, so the pending timer is dropped to avoid a second run for the
    // same text.
    timer_.Erase(kSearchTimer);
    search_pending_ = false;
    RunSearch();
  }
  void RunSearch() {
    std::u16string text;
    search_edit_->GetText(&text);
    loader_.Search(text);
  }

  void OnRowAction(IMVData* record) {
    DWORD uin = 0;
    int module = 0;
    if (!record || !record->Get(kUin, &uin) || !record->Get(kModule, &module)) return;
    if (module == kRowHead || module == kRowNick) {
      if (Util::Contact::GetStatus(Util::Contact::GetSelfUin()) != kStatusNoGuestPage) SKPage::API::OpenGuestPage(uin);
    } else if (module == kRowVip) {
      SKWeb::API::JumpFamousUrl();
    } else if (module == kRowMenuButton) {
      int x = 0, y = 0;
      ComPtr<IBlockListItemCtrl> row = RowOf(uin);
      // The coordinates are asked for in this branch only, since the other actions do without
      // them. A button on a page that is sliding out finds no row and opens no menu.
      if (row && record->Get(kX, &x) && record->Get(kY, &y))
        MsgItemMenu::ShowBlockListUserMenu(row.get(), uin, x, y, 1);
    }
  }
  void OnRowMenu(IMVData* record) {
    DWORD uin = 0;
    int module = 0, x = 0, y = 0;
    // All four values have to be there, and only a click on the row as a whole opens this menu;
    // other parts of the row are ignored.
    if (!record || !record->Get(kUin, &uin) || !record->Get(kModule, &module) || !record->Get(kX, &x) ||
        !record->Get(kY, &y) || module != kRowWhole) {
      return;
    }
    if (ComPtr<IBlockListItemCtrl> row = RowOf(uin)) MsgItemMenu::ShowUserItemMenu(row.get(), uin, x, y, 0);
  }

  // The tip about unblocking, once ever, over the first page that shows rows.
  void ShowUserTip() {
    if (SKCommon::API::GetSettingBool(kTipShownSetting, FALSE)) return;
    DWORD first = 0;
    for (auto& [uin, row] : rows_[current_container_]) {
      if (uin != 0) {
        first = uin;
        break;
      }
    }
    // No row is in use, so there is nobody whose gender could choose the wording; the setting
    // stays unwritten and a later page can still bring the tip.
    if (first == 0) return;
    const char16_t* wording = u"Skrib_UnBlockTipWording_Male";
    ComPtr<IMVData> info;
    if (!SKUser::API::QueryUserInfo(first, info.Put()) || !info) {
      SKLOG(3, kLogTag, u"%s", u"黑名单第一个人的个人信息没有被拉取回来！默认用男ＴＡ");
    } else {
      const BYTE gender = info->Value(Key<BYTE>{u"cGender"});
      SKLOG(3, kLogTag, u"RemindMsg黑名单第一个人的个人性别 cGender = %d", static_cast<int>(gender));
      if (gender == kGenderFemale) wording = u"Skrib_UnBlockTipWording_Female";
    }
    if (!tip_) {
      // In its own place above the rows, which move down for it: over them it would hide a row's head and name.
      ComPtr<ILWFrame> place;
      ComPtr<ILWElement> made;
      if (!lw::FindChildAs(SelfFrame(), u"UserTipFrame", &place) ||
          FAILED(CreateLWElementByXtml(GetXtmlPathPrefix() + kTipLayout, made.Put(),
                                       QueryAs<ILWElement>(place.get()).get(), {}, 0)) ||
          !made) {
        return;
      }
      tip_ = QueryAs<ILWFrame>(made.get());
      ComPtr<ILWButton> close;
      ComPtr<ILWStatic> text;
      if (!tip_ || !lw::FindChildAs(tip_.get(), u"UserTipCloseButton", &close) ||
          !lw::FindChildAs(tip_.get(), u"S_UserTip", &text)) {
        return;
      }
      text->SetText(LoadPluginString(wording));
      events_.Connect(close.get(), ControlEvent::kClick, &CBlockListPageCtrl::CloseUserTip);
    }
    tip_->SetMargin(kTipMargin);
    UpdateLayout();
    // Written only once the tip is in its place, so leaving early because it could not be built
    // does not use up its one showing.
    SKCommon::API::SetSettingBool(kTipShownSetting, TRUE);
  }
  void CloseUserTip(IMVData*) { CloseTip(true); }
  // The tip is hidden, closed and released together, and calling this without a tip is allowed.
  // The close button passes true to store the setting; paging on or hiding the page passes false.
  void CloseTip(bool store) {
    if (tip_) {
      tip_->SetHidden(TRUE);
      tip_->Close();
      tip_.Reset();
    }
    if (store) SKCommon::API::SetSettingBool(kTipShownSetting, TRUE);
  }

  // The containers take the page's width; their frame is as high as the pages shown (both while one slides over the
  // other), at least the page's own room. A page hidden meanwhile lays itself out when it shows.
  void LayoutPage() {
    // Size events can come before OnCreate has found the parts, so a missing item frame ends the
    // method here.
    if (!item_frame_ || !layout_fit_.Ready(SelfFrame())) return;
    SIZE page{}, pager{}, search{};
    GetSize(&page);
    LONG room = page.cy;
    // Only parts that are laid out take room away. A page 600 high with a pager of 40 and the
    // search hidden leaves 560 for the rows.
    if (lw::IsLaidOut(pager_frame_.get()) && SUCCEEDED(pager_frame_->GetSize(&pager))) room -= pager.cy;
    if (lw::IsLaidOut(search_frame_.get()) && SUCCEEDED(search_frame_->GetSize(&search))) room -= search.cy;
    LONG rows = 0;
    for (auto& container : containers_) {
      container->SetAutoWidth(FALSE);
      // The width is set first and the height left to the content, then the layout is renewed,
      // because GetSize below should give the height the rows need at the new width.
      container->SetSize(page.cx, 0);
      container->SetAutoHeight(TRUE);
      container->UpdateLayout();
      SIZE size{};
      if (lw::IsLaidOut(container.get()) && SUCCEEDED(container->GetSize(&size))) rows = std::max(rows, size.cy);
    }
    item_frame_->SetAutoHeight(FALSE);
    // With room for 560, rows of 450 give a frame of 560 and rows of 900 give one of 900. The 0
    // guards against a negative height when pager and search together are higher than the page.
    item_frame_->SetSize(page.cx, std::max(rows, std::max(room, LONG{0})));
    // The search edit fills its border beside the icon while the search shows.
    if (search_edit_ && search_border_ && search_icon_ && lw::IsLaidOut(search_border_.get())) {
      SIZE border{}, icon{}, edit{};
      RECT margin{};
      search_border_->GetSize(&border);
      search_border_->GetMargin(&margin);
      search_icon_->GetSize(&icon);
      search_edit_->GetSize(&edit);
      // A border 200 wide with margins of 5 on both sides and an icon of 20 leaves 170 for the
      // edit; its height is kept.
      search_edit_->SetSize(border.cx - margin.right - margin.left - icon.cx, edit.cy);
    }
    UpdateLayout();
  }

  int current_container_ = 1;
  std::array<ComPtr<ILWPanel>, 2> containers_;
  // Each pair holds the uin a row shows, or 0 while the row is free, and the row object, which
  // stays the same from Start until Destroy.
  std::array<std::vector<std::pair<DWORD, ComPtr<IBlockListItemCtrl>>>, 2> rows_;
  std::array<ComPtr<ILWMoveAnimation>, 2> slides_;
  CPageNumberBox pager_;
  ComPtr<ILWFrame> item_frame_, pager_frame_, pager_panel_, loading_, data_state_, search_frame_, search_border_, tip_;
  ComPtr<ILWScrollView> scroll_;
  ComPtr<ILWStatic> search_none_;
  ComPtr<ILWEdit> search_edit_;
  ComPtr<ILWImageStatic> search_icon_;
  bool search_pending_ = false;
  bool shown_once_ = false;      // a page of rows (or the empty state) has shown
  bool failed_unshown_ = false;  // the loads so far failed and nothing shows
  lw::OwedFit layout_fit_;
  CBlockListLoader loader_;
  CControlEventSink<CBlockListPageCtrl> events_{this};
  // The relay calls back through a captured this, which is why Destroy resets it while the page
  // still exists.
  ComPtr<ILWAnimationSink> slide_sink_ =
      lw::MakeAnimationRelay([this](IUnknown* animation, DWORD state) { return OnSlideState(animation, state); });
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CBlockListPageCtrl);
SKRIB_OBJECT_ALIAS(CBlockListPageCtrl, IBlockListPageCtrl::kIid);
