// What the search logics show through the result page: the two panels that take
// turns with the slide between them, the pager, the result-count line, the
// no-result and error texts, the related searches and the suggested words.

#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/screens.h"
#include "ui/base/api/frame_measure.h"
#include "ui/search/api/smart_list_mgr.h"
#include "ui/search/api/smart_list_new_mgr.h"
#include "ui/search/page/search_result_page.h"

namespace {

constexpr char16_t kShownReport[] = u"1C04952D-1CB7-4CDC-ACFD-AFD4127C1EFD";
constexpr char16_t kPrevIdolsReport[] = u"14AA37A3-3E7F-42DD-B392-B8AAE157AFAF";
constexpr char16_t kPrevReport[] = u"C7CB17ED-3B7D-4727-9F5F-488831CB13AC";
constexpr char16_t kNextIdolsReport[] = u"2D6373E4-15F9-4E2B-81C9-E56077D55C67";
constexpr char16_t kNextReport[] = u"7E845622-6B86-48EA-8323-EA140F8B55E5";
constexpr char16_t kPagerAgainIdolsReport[] = u"ECA46DB7-3966-461D-9789-CF29BA85A305";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:SingleMsgGeoLink";
// The left 4 is part of the width LayOutRelated counts for each link, so a text 90 wide takes 94
// of the row.
constexpr RECT kLinkSpacing{4, 0, 0, 0};
constexpr RECT kBorderSpacing{0, 6, 0, 0};
constexpr LONG kKeyScroll = 30;
constexpr LONG kErrorFrameHeight = 50;
constexpr DWORD kSlideMs = 200;
constexpr DWORD kSlideSteps = 10;

// Guards the related links' layout against the size changes it causes itself.
bool related_busy = false;

using ui::IsHidden;

// Compares by COM identity: one object can give different pointers for different interfaces, but
// its IUnknown is the same each time. If the first gives no IUnknown the answer is false.
bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
  return x && x.get() == y.get();
}

void HidePanelItems(ILWPanel* panel, ILWFrame* keep) {
  panel->BeginUpdate();
  DWORD n = 0;
  panel->GetChildCount(&n);
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<ILWElement> child;
    // The kept frame is passed over and not shown, so its hidden state stays as it was.
    if (FAILED(panel->GetChildAt(i, child.Put())) || !child || Same(child.get(), keep)) continue;
    if (auto frame = child.As<ILWFrame>()) frame->SetHidden(TRUE);
  }
  panel->EndUpdate();
}

}  // namespace

// Repeats the disconnecting for a page that is released without Destroy, since the timer and the
// sinks would call into an object that is gone.
CMVSearchResultPageCtrl::~CMVSearchResultPageCtrl() {
  timer_.Erase();
  link_events_.DisconnectAll();
  tab_events_.DisconnectAll();
  events_.DisconnectAll();
}

HRESULT CMVSearchResultPageCtrl::Show(int command) {
  HRESULT hr = Base::Show(command);
  if (command == kShowNormal) FireReport(kShownReport);
  return hr;
}

HRESULT CMVSearchResultPageCtrl::OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) {
  // A step that reads an element's size follows that element's own changes: while the page's change is told, the
  // scroll view and the related searches' row still have their old sizes, and get their new ones right after.
  if (event && frame_ && event->id == FrameEvent::kSizeChanged) {
    const bool own = Same(sender, Identity());
    if (own || Same(sender, scroll_.get())) Relayout();
    if (own || Same(sender, related_list_.get())) LayOutRelated();
  }
  if (event && frame_ && Same(sender, Identity())) {
    // For this event a nonzero x means the page was hidden. The region picker is closed with it so
    // that it does not stay open over another page.
    if (event->id == FrameEvent::kHiddenChanged && event->x != 0) {
      if (adv_) adv_->CloseRegionPicker();
    }
  }
  if (event && event->id == FrameEvent::kKeyDown && (event->x == kVkUp || event->x == kVkDown) && scroll_) {
    // A positive step goes towards the top.
    scroll_->ScrollBy(0, event->x == kVkUp ? kKeyScroll : -kKeyScroll);
    // The arrow keys end here and do not reach the base class, unlike the wheel and the page keys
    // below, which are passed on.
    if (handled) *handled = TRUE;
    return S_OK;
  }
  const bool wheel_or_page =
      event && (event->id == FrameEvent::kWheel ||
                (event->id == FrameEvent::kKeyDown && (event->x == kVkPrior || event->x == kVkNext)));
  if (wheel_or_page && scroll_) {
    auto lists = Util::Core::GetService<ISkribSmartListMgr>();
    BOOL shown = FALSE;
    ComPtr<ILWScrollBar> bar;
    // Starts as hidden, so when the scroll bar cannot be had the list stays open. It is closed
    // only if the page can really scroll away under it.
    BOOL bar_hidden = TRUE;
    if (SUCCEEDED(scroll_->GetScrollBar(kScrollVertical, bar.Put())) && bar) bar->GetHidden(&bar_hidden);
    if (lists && SUCCEEDED(lists->IsShown(&shown)) && shown && !bar_hidden) lists->Hide(TRUE);
  }
  return Base::OnEvent(sender, event, handled, result);
}

bool CMVSearchResultPageCtrl::IsCurrentLoading() {
  // The index is used on two-element arrays, so a wrong value is logged and counts as not loading
  // instead of being read.
  if (panel_index_ > 1) {
    SKLOG(3, kSearchLogTag, u"the panel index %lu is wrong", panel_index_);
    return false;
  }
  return !IsHidden(loadings_[panel_index_].get());
}

void CMVSearchResultPageCtrl::ShowFullResult(BOOL same_panel) {
  // The panels take turns: with 0 in front, a result for the other panel makes 1 the current one.
  // The steps below, and Slide, already mean the new panel by panel_index_.
  if (!same_panel) panel_index_ ^= 1;
  loadings_[panel_index_]->SetHidden(TRUE);
  UpdatePager();
  if (!same_panel) {
    // The new page begins at its top, not at the height to which the old one was scrolled.
    scroll_->SetScrollPos(0, 0);
    Slide();
  } else {
    panels_[panel_index_]->SetHidden(FALSE);
    panels_[panel_index_]->MoveTo(0, 0);
    Relayout();
  }
}

void CMVSearchResultPageCtrl::ShowCurrentLoading() { ShowStackPanel(panel_index_); }

void CMVSearchResultPageCtrl::UpdatePager() {
  if (!pager_ || !logics_) return;
  DWORD total = 0, current = 0;
  logics_->GetTotalPageCount(&total);
  logics_->GetCurPage(&current);
  // One page or none needs no turning, so the pager goes. Its number and buttons are still brought
  // up to date below.
  if (total < 2) {
    pager_->SetHidden(TRUE);
  } else {
    DWORD idols = 0;
    if (adv_) adv_->IsIdolsTabSelected(&idols);
    // Tested before the pager is unhidden, so the report goes out when the pager appears and not
    // at each update while it is visible.
    if (idols && IsHidden(pager_.get())) FireReport(kPagerAgainIdolsReport);
    pager_->SetHidden(FALSE);
  }
  border_->SetMargin(kBorderSpacing);
  CFmtString fmt;
  fmt.PropertyLong(u"NUM", total == 0 ? 0 : static_cast<LONG>(current), u"%d");
  page_number_->SetText(fmt.DoFormat(LoadPluginString(u"Skrib_RelationList_CurrentPageNum")));
  BOOL last = FALSE, first = FALSE;
  logics_->IsLastPage(&last);
  logics_->IsFirstPage(&first);
  // Also undoes the Enable(FALSE) with which OnPageButton blocks a second click during a turn.
  next_->Enable(last ? FALSE : TRUE);
  prev_->Enable(first ? FALSE : TRUE);
  Relayout();
}

// With page_turn false, the text depends on the kind and says nothing was found; with page_turn
// true, it says that this page failed.
void CMVSearchResultPageCtrl::ShowError(BOOL page_turn) {
  if (panel_index_ <= 1) loadings_[panel_index_]->SetHidden(TRUE);
  if (!no_result_) return;
  std::u16string key;
  if (!page_turn) {
    switch (static_cast<ESearchType>(type_)) {
      case ESearchType::kPeople:
        key = u"Skrib_Search_NoPersonInfo";
        break;
      case ESearchType::kTopic:
        key = u"Skrib_Search_NoTopicInfo";
        break;
      case ESearchType::kBroadcast:
        key = u"Skrib_Search_NoBroadInfo";
        break;
      case ESearchType::kTag:
        key = u"Skrib_Search_NoTagInfo";
        break;
    }
  } else {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"a page turn failed: the page turns first, then says so"));
    ShowFullResult(FALSE);
    key = u"Skrib_Search_CurPageFail";
    panel_index_ ^= 1;
  }
  no_result_->SetText(LoadPluginString(key.c_str()));
  no_result_->SetHidden(FALSE);
  Relayout();
}

// Shows the loading sign of the given panel, which may be the one not in front. An index above 1
// is ignored.
void CMVSearchResultPageCtrl::ShowStackPanel(DWORD panel_index) {
  if (panel_index > 1) return;
  loadings_[panel_index]->SetHidden(FALSE);
  // The page's own panel is the one on screen.
  if (panel_index == panel_index_) {
    panels_[panel_index]->SetHidden(FALSE);
    panels_[panel_index]->MoveTo(0, 0);
  }
  Relayout();
}

void CMVSearchResultPageCtrl::ShowCount(const std::u16string& count) {
  SKLOG(3, kSearchLogTag, u"the result count shows, kind %d", type_);
  result_line_->SetHidden(FALSE);
  if (find_page_) {
    // Set directly, because UpdateBorder leaves the border alone on a find page;
    // HideResultControlItem does the same in reverse.
    border_->SetHidden(FALSE);
  } else {
    UpdateBorder();
  }
  CFmtString fmt;
  fmt.PropertyStr(u"COUNT", count);
  const char16_t* key =
      type_ == static_cast<INT>(ESearchType::kBroadcast) ? u"Skrib_MsgSearchResultInfo" : u"Skrib_SearchResultInfo";
  result_info_->SetText(fmt.DoFormat(LoadPluginString(key)));
  Relayout();
}

void CMVSearchResultPageCtrl::ShowResultControlItem(DWORD count) {
  CMVStringW text;
  text.Format(u"%lu", count);
  ShowCount(text);
}

void CMVSearchResultPageCtrl::ShowResultControlItem64(DWORD low, DWORD high) {
  CMVStringW text;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined in
  // C++. With high = 1 and low = 5 the count is 4294967301.
  text.Format(u"%I64u", (static_cast<UINT64>(high) << 32) | low);
  ShowCount(text);
}

void CMVSearchResultPageCtrl::HideResultControlItem() {
  result_line_->SetHidden(TRUE);
  if (find_page_) {
    border_->SetHidden(TRUE);
  } else {
    UpdateBorder();
  }
}

void CMVSearchResultPageCtrl::HideTurnPageControl() {
  pager_->SetHidden(TRUE);
  border_->SetMargin(kBorderSpacing);
  Relayout();
}

void CMVSearchResultPageCtrl::HideErrorControl() { no_result_->SetHidden(TRUE); }

void CMVSearchResultPageCtrl::UpdateBorder() {
  if (find_page_ || !border_) return;
  // The border separates the lines above from the results, so one visible line among the three is
  // enough to keep it.
  const bool nothing = IsHidden(result_line_.get()) && IsHidden(related_panel_.get()) && IsHidden(qc_panel_.get());
  border_->SetHidden(nothing ? TRUE : FALSE);
}

void CMVSearchResultPageCtrl::ShowRelatedSearch(IMVArray* related) {
  if (!related) {
    related_panel_->SetHidden(TRUE);
    UpdateBorder();
    return;
  }
  related_ = related;
  LayOutRelated();
}

void CMVSearchResultPageCtrl::ShowQC(IMVArray* suggested) {
  if (!suggested) {
    qc_panel_->SetHidden(TRUE);
    UpdateBorder();
    return;
  }
  qc_ = suggested;
  std::u16string text;
  // Just the first suggestion is used. An empty list or an empty first entry leaves text empty,
  // and the panel is hidden.
  if (suggested->GetCount() > 0) suggested->GetAt(0, &text);
  if (!text.empty()) qc_text_->SetText(text);
  qc_panel_->SetHidden(text.empty() ? TRUE : FALSE);
  UpdateBorder();
  Relayout();
}

// Creates the link as a child of the row, also for the one used for measuring. Null means it could
// not be made, and callers test for that.
ComPtr<ILWStatic> CMVSearchResultPageCtrl::MakeLink() {
  auto link = Util::LW::Create<ILWStatic>();
  if (!link || FAILED(link->OnCreate(QueryAs<ILWElement>(related_list_.get()).get(), nullptr))) return nullptr;
  link->SetClass(kLinkStyle);
  link->SetCursor(u"hand");
  link->SetMargin(kLinkSpacing);
  link->SetTextFlags(kTextSingleLine);
  link->SetAutoWidth(TRUE);
  return link;
}

// As many related searches as the line holds; a first one too wide is cut to the line.
void CMVSearchResultPageCtrl::LayOutRelated() {
  if (!related_panel_ || !related_list_) return;
  if (!related_ || related_->GetCount() == 0) {
    related_panel_->SetHidden(TRUE);
    UpdateBorder();
    return;
  }
  // Showing and sizing links can change the size of the row, which OnEvent answers with another
  // call of this method. The flag ends that inner call at once.
  if (related_busy) return;
  related_busy = true;
  if (!measure_link_) {
    measure_link_ = MakeLink();
    if (measure_link_) measure_link_->SetHidden(TRUE);
  }
  related_panel_->SetHidden(FALSE);
  SIZE list{};
  related_list_->GetSize(&list);
  const LONG room = list.cx;
  const LONG spacing = kLinkSpacing.left + kLinkSpacing.right;
  // Width taken so far. With room = 200 and texts 90, 80 and 50 wide, it goes to 94 and then 178;
  // the third would need 232, so two links show and i ends at 2.
  LONG used = 0;
  DWORD i = 0;
  const DWORD count = related_->GetCount();
  while (i < count) {
    std::u16string s;
    related_->GetAt(i, &s);
    // An empty entry ends the row; the entries after it are not tried.
    if (s.empty()) break;
    // The lookup adds an empty slot for a new position. The click listener is connected when the
    // link is made, so a reused link is not connected twice.
    ComPtr<ILWStatic>& link = related_links_[i];
    if (!link) {
      link = MakeLink();
      if (!link) break;
      link_events_.ConnectEx(link.get(), ControlEvent::kClick, &CMVSearchResultPageCtrl::OnRelatedClick);
    }
    SIZE natural{};
    if (measure_link_) {
      measure_link_->SetText(s);
      if (auto calc = QueryAs<ILWCalcSize>(measure_link_.get())) calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &natural);
    }
    const LONG need = natural.cx + spacing + used;
    if (need <= room) {
      link->SetText(s);
      link->SetAutoWidth(TRUE);
      link->SetTextFlags(kTextSingleLine);
      link->SetHidden(FALSE);
      used = need;
      ++i;
    } else if (used == 0) {
      link->SetText(s);
      link->SetAutoWidth(FALSE);
      link->SetSize(std::max<LONG>(0, room - spacing), list.cy);
      link->SetTextFlags(kTextSingleLine | kTextEndEllipsis);
      link->SetHidden(FALSE);
      ++i;
      break;
    } else {
      break;
    }
  }
  for (auto& [position, link] : related_links_)
    if (position >= i && link) link->SetHidden(TRUE);
  UpdateBorder();
  // The ways out of the loop all lead here, so the flag cannot stay set and block later layouts.
  related_busy = false;
  Relayout();
}

// The new panel comes in from the side the new page lies on, the old one leaves to the other.
void CMVSearchResultPageCtrl::Slide() {
  ILWPanel* incoming = panels_[panel_index_].get();
  ILWPanel* outgoing = panels_[panel_index_ ^ 1].get();
  incoming->SetHidden(FALSE);
  // Lays out the incoming panel first, because its size is read below for the ends of the slide.
  Relayout();
  if (!slides_[0]) {
    slides_[0] = Util::LW::Create<ILWMoveAnimation>();
    slides_[1] = Util::LW::Create<ILWMoveAnimation>();
    // Both slides have the same timing and one report of the end is enough, so only the incoming
    // one gets the sink.
    if (slides_[1]) slides_[1]->SetSink(this);
  }
  if (!slides_[0] || !slides_[1]) {
    // Without the animations the end step is run directly, so the old panel is still hidden. The
    // handler does not use its first argument, so null will do.
    OnAnimationState(nullptr, kAnimationEnded);
    return;
  }
  DWORD direction = 1;
  if (logics_) logics_->GetTurnDirection(&direction);
  SIZE page{}, in_size{}, out_size{};
  SelfFrame()->GetSize(&page);
  incoming->GetSize(&in_size);
  outgoing->GetSize(&out_size);
  const LONG screen = GetSystemMetrics(SM_CXSCREEN);
  RECT out_from{}, in_from{};
  outgoing->GetRect(&out_from);
  // On a page 600 wide and a screen 1920 wide, direction 0 moves the old panel out to x = 1920 and
  // brings the new one in from -600. Other directions use -1920 and 600.
  const LONG out_x = direction == 0 ? screen : -screen;
  const LONG in_x = direction == 0 ? -page.cx : page.cx;
  in_from = RECT{in_x, 0, in_x + in_size.cx, in_size.cy};
  // A slide from a quick earlier turn may still be running, so both are stopped before they get
  // new targets.
  slides_[0]->Stop();
  slides_[1]->Stop();
  slides_[0]->SetTarget(outgoing);
  slides_[0]->SetFromTo(out_from, RECT{out_x, 0, out_x + out_size.cx, out_size.cy});
  slides_[1]->SetTarget(incoming);
  slides_[1]->SetFromTo(in_from, RECT{0, 0, in_size.cx, in_size.cy});
  for (auto& a : slides_) {
    a->SetTiming(kSlideMs, kSlideSteps);
    a->Start();
  }
}

HRESULT CMVSearchResultPageCtrl::OnAnimationState(IUnknown*, DWORD state) {
  // Anything but running counts as the end, so a slide that was stopped is tidied up as well.
  if (state == kAnimationRunning) return S_OK;
  ILWPanel* old_one = panels_[panel_index_ ^ 1].get();
  HidePanelItems(old_one, loadings_[panel_index_ ^ 1].get());
  old_one->SetHidden(TRUE);
  // Put back at the origin while hidden, so the panel does not keep its place off the screen for
  // the next turn.
  old_one->MoveTo(0, 0);
  Relayout();
  return S_OK;
}

void CMVSearchResultPageCtrl::Relayout() {
  // Size events and view calls can arrive before FindChildren has filled these members; nothing is
  // laid out until then.
  if (!frame_ || !scroll_ || !pager_ || !panels_[0] || !panels_[1] || !search_frame_) return;
  SIZE page{};
  SelfFrame()->GetSize(&page);
  SIZE bar{}, top{};
  // A hidden pager counts as 0 high. On a page 600 high, a pager of 40 leaves 560 for the frame,
  // and without it the frame gets all 600.
  if (!IsHidden(pager_.get())) pager_->GetSize(&bar);
  if (!IsHidden(top_stack_.get())) {
    top_stack_->UpdateLayout();
    top_stack_->GetSize(&top);
  }
  frame_->SetSize(page.cx, page.cy - bar.cy);
  SIZE view{};
  // Read after the frame has its new size, as the widths and the height below are taken from this
  // view.
  scroll_->GetViewSize(&view);
  top_stack_->SetSize(view.cx, -1);
  for (auto& panel : panels_) panel->SetSize(view.cx, -1);
  if (!anim_frame_) return;
  ILWPanel* current = panels_[panel_index_ <= 1 ? panel_index_ : 0].get();
  current->UpdateLayout();
  // The panel of the page asked for may still wait to slide in: the height its layout will give it.
  const SIZE shown = lw::LaidOutSize(current);
  // The results fill at least what the top lines leave. With a view 560 high and a top of 100, a
  // list of 300 gets 460 and a list of 900 keeps its 900. While the error text shows, the fixed
  // low height applies.
  const LONG height = IsHidden(no_result_.get()) ? std::max<LONG>(shown.cy, view.cy - top.cy) : kErrorFrameHeight;
  anim_frame_->SetSize(view.cx, height);
}

void CMVSearchResultPageCtrl::OnPageButton(DWORD, ILWElement* sender, IMVData*) {
  if (!logics_) return;
  const bool next = Same(sender, next_.get());
  DWORD idols = 0;
  if (adv_) adv_->IsIdolsTabSelected(&idols);
  // The reports count clicks, so they are sent before the checks that may drop the click.
  if (idols) FireReport(next ? kNextIdolsReport : kPrevIdolsReport);
  FireReport(next ? kNextReport : kPrevReport);
  if (IsCurrentLoading()) {
    if (next) SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the next page is still loading: the click does nothing"));
    return;
  }
  ILWButton* button = next ? next_.get() : prev_.get();
  BOOL enabled = FALSE;
  button->IsEnabled(&enabled);
  if (!enabled) return;
  HideErrorControl();
  step_ = next ? 1 : -1;
  // Blocks another click on this button until UpdatePager sets both buttons again from the page
  // the logics have reached.
  button->Enable(FALSE);
  // The logics must know which panel is in front before they turn, as the next page belongs in the
  // other one.
  logics_->SetCurPanelIndex(panel_index_);
  logics_->TurnPages(step_);
  step_ = 0;
}
