// The page counter, the panels and the view calls that every search logic shares.

#include <map>

#include "core/api/log.h"
#include "ui/search/api/search_logic.h"

// Turns page requests into calls on the derived logic and forwards display calls to the view. The
// movements end in GoToPage, which marks the turn, records its direction, moves the counter and
// then calls LoadPage of the derived class. The view calls do nothing while no view is set, so a
// logic can outlive its page. The registry at the end maps a search kind to the function that
// makes its logic; registrars fill it and MakeRegisteredSearchLogic reads it.
CSearchLogicBase::~CSearchLogicBase() = default;

DWORD CSearchLogicBase::GetTotalPageCount() {
  if (total_ == 0) return 0;
  DWORD size = GetPageSize();
  if (size == 0) return 1;
  // Rounds up: 31 results with 15 a page give (31 + 14) / 15 = 3 pages.
  return (total_ + size - 1) / size;
}

// With no results the answer is true here and in IsLastPage as well, so neither direction is
// offered.
bool CSearchLogicBase::IsFirstPage() { return cur_page_ == 1 || GetTotalPageCount() == 0; }

bool CSearchLogicBase::IsLastPage() {
  DWORD pages = GetTotalPageCount();
  return pages == 0 || cur_page_ == pages;
}

void CSearchLogicBase::GoToPage(DWORD page) {
  if (page == cur_page_) {
    SKLOG(3, kSearchLogTag, u"page %d is the page shown, nothing to fetch", static_cast<int>(page));
    return;
  }
  // Must come before LoadPage, which may show a cached page at once and picks the panel by this
  // mark.
  MarkPageTurn();
  // Compared before cur_page_ is overwritten: 0 means backwards, 1 forwards.
  turn_direction_ = page < cur_page_ ? 0 : 1;
  cur_page_ = page;
  LoadPage(page);
}

void CSearchLogicBase::TurnPages(INT delta) {
  if (delta == 0) return;
  // Computed in 64 bits with a sign, so going back past the start does not wrap: page 2 with delta
  // -5 gives -3, which becomes 1. Likewise page 5 of 7 with delta 4 gives 9, which becomes 7.
  INT64 target = static_cast<INT64>(cur_page_) + delta;
  if (delta > 0) {
    DWORD pages = GetTotalPageCount();
    if (cur_page_ == pages) return;
    if (target > pages) target = pages;
  } else {
    if (cur_page_ == 1) return;
    if (target < 1) target = 1;
  }
  GoToPage(static_cast<DWORD>(target));
}

void CSearchLogicBase::SetStackPanels(ILWPanel* first, ILWPanel* second) {
  if (!first || !second) return;
  first_ = first;
  second_ = second;
  // The derived class takes the panels before its items are made, one item per place on a page in
  // each panel.
  InitStackPanels(first, second);
  for (DWORD i = 0; i < GetPageSize(); ++i) CreateItemCtrl(first, 0, i);
  for (DWORD i = 0; i < GetPageSize(); ++i) CreateItemCtrl(second, 1, i);
}

void CSearchLogicBase::DetachStackPanels() {
  if (!first_ || !second_) return;
  UnbindStackPanel(first_.get(), 0);
  UnbindStackPanel(second_.get(), 1);
  HideResultControlItem();
  HideTurnPageControl();
  HideErrorControl();
  DWORD index = GetCurPanelIndex();
  ShowStackPanel(index == kNoPanelIndex ? 0 : index);
}

void CSearchLogicBase::ShowError(BOOL page_turn) {
  if (!view_) return;
  SKLOG(3, kSearchLogTag, u"showing the error prompt, page turn %d", static_cast<int>(page_turn));
  view_->ShowError(page_turn);
  // After a failed page turn the count and the pager stay, since the earlier result still stands.
  if (!page_turn) {
    view_->HideResultControlItem();
    view_->HideTurnPageControl();
  }
}

void CSearchLogicBase::ShowFullResult(BOOL same_panel) {
  if (!view_) return;
  SKLOG(3, kSearchLogTag, u"showing the full result, same panel %d", static_cast<int>(same_panel));
  view_->ShowFullResult(same_panel);
  SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the full result is shown"));
}

void CSearchLogicBase::ShowResultControlItem(DWORD count) {
  if (!view_) return;
  SKLOG(3, kSearchLogTag, u"showing the result count %lu", count);
  view_->ShowResultControlItem(count);
}

void CSearchLogicBase::ShowResultControlItem64(UINT64 count) {
  if (!view_) return;
  SKLOG(3, kSearchLogTag, u"showing the result count %I64u", count);
  // The view takes the number in two halves, low one first: 0x100000005 is passed as 5 and 1.
  view_->ShowResultControlItem64(static_cast<DWORD>(count & 0xFFFFFFFFu), static_cast<DWORD>(count >> 32));
}

void CSearchLogicBase::HideResultControlItem() {
  if (!view_) return;
  SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"hiding the result count"));
  view_->HideResultControlItem();
}

void CSearchLogicBase::HideTurnPageControl() {
  if (!view_) return;
  SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"hiding the pager"));
  view_->HideTurnPageControl();
}

void CSearchLogicBase::HideErrorControl() {
  if (!view_) return;
  SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"hiding the error prompt"));
  view_->HideErrorControl();
}

void CSearchLogicBase::ShowStackPanel(DWORD panel_index) {
  if (view_) view_->ShowStackPanel(panel_index);
}

void CSearchLogicBase::ShowRelatedSearch(IMVArray* related) {
  if (view_) view_->ShowRelatedSearch(related);
}

void CSearchLogicBase::ShowQC(IMVArray* suggested) {
  if (view_) view_->ShowQC(suggested);
}

INT CSearchLogicBase::GetViewSearchType() { return view_ ? view_->GetCurSearchType() : 0; }

namespace {

// The map is created on first use, because registrars in other source files run during static
// initialization, whose order between files is not fixed.
std::map<ESearchType, std::unique_ptr<CSearchLogicBase> (*)()>& Registered() {
  static std::map<ESearchType, std::unique_ptr<CSearchLogicBase> (*)()> makers;
  return makers;
}

}  // namespace

SearchLogicRegistrar::SearchLogicRegistrar(ESearchType type, std::unique_ptr<CSearchLogicBase> (*make)()) {
  // Registering a kind twice keeps the later function.
  Registered()[type] = make;
}

std::unique_ptr<CSearchLogicBase> MakeRegisteredSearchLogic(ESearchType type) {
  auto found = Registered().find(type);
  if (found == Registered().end() || !found->second) return nullptr;
  return found->second();
}
