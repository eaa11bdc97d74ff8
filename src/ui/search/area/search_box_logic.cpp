// A search box that suggests while the user types: the base waits out a burst of
// keystrokes and routes the keys to the result popup; the area logic fills it
// with places and hands the chosen one to its callers.

#include "ui/search/api/search_box_logic.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "discover/api/area_name_search.h"
#include "discover/api/location.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/search_box.h"
#include "ui/search/area/place_row.h"

namespace {

// Turns changes of the box's text into a delayed search for places, and the selected row back into
// box text or a record for callbacks. OnTextChanged keeps the text in last_text_ and starts a
// timer; OnTimer calls UpdateResult, which fills the popup and shows it. SelectResultText and
// CommitSelection both read the popup's selected row through ReadSelectedArea. The base and the
// area logic share box_, the popup, last_text_ and guard_. AttachSearchEdit has to come first,
// since without box_ no text is read and no popup is shown.
constexpr char16_t kLogTag[] = u"Skrib|SearchCtrl";
constexpr DWORD kSearchTimer = 101;
constexpr LONG kPopupNarrower = 29;
constexpr LONG kPopupIndent = 7;
constexpr LONG kPopupOverlap = 3;
constexpr std::size_t kMaxRows = 6;
constexpr char16_t kCommitReport[] = u"E13253F3-6E05-4498-BD9C-EA671F821132";
constexpr char16_t kSpace = u' ';

ComPtr<ILWSearchBox> AsBox(ILWFrame* frame) { return frame ? QueryAs<ILWSearchBox>(frame) : ComPtr<ILWSearchBox>(); }

}  // namespace

CSearchBoxLogicBase::CSearchBoxLogicBase() = default;

// The timer and both event sinks are stopped first, so no tick or box event arrives while the
// popup is torn down. The popup needs Destroy besides the release: it holds its rows and each row
// holds the popup, a cycle that dropping container_ alone would leave standing.
CSearchBoxLogicBase::~CSearchBoxLogicBase() {
  timer_.Reset();
  select_callbacks_.clear();
  events_.DisconnectAll();
  keys_.DisconnectAll();
  if (container_) container_->Destroy();
  container_.Reset();
  box_.Reset();
}

// The first box given stays in box_ on later calls. It is set before the popup is made, because
// GetResultContainer takes the popup's width from it. The result is that of making the popup; a
// box without the edit child is not reported.
HRESULT CSearchBoxLogicBase::AttachSearchEdit(IUnknown* search_box) {
  if (search_box && !box_) box_ = QueryAs<ILWFrame>(search_box);
  if (search_box) {
    ComPtr<ILWElement> edit;
    if (auto frame = QueryAs<ILWFrame>(search_box);
        frame && SUCCEEDED(frame->FindChild(kSearchBoxEditName, edit.Put())) && edit) {
      keys_.Attach(edit.get());
      keys_.Connect(edit.get(), FrameEvent::kKeyDown, &CSearchBoxLogicBase::OnKeyDown);
      keys_.Connect(edit.get(), FrameEvent::kChar, &CSearchBoxLogicBase::OnChar);
    }
  }
  if (box_) {
    events_.Connect(box_.get(), kSearchBoxSearch, &CSearchBoxLogicBase::OnConfirm);
    events_.Connect(box_.get(), kSearchBoxTextChanged, &CSearchBoxLogicBase::OnTextChanged);
  }
  ComPtr<ISkribSearchResultContainer> made;
  return GetResultContainer(made.Put());
}

void CSearchBoxLogicBase::AddSelectCallback(IMVCallbackKey* callback) {
  if (!callback) return;
  for (auto& c : select_callbacks_) {
    if (c.get() == callback) return;
  }
  select_callbacks_.emplace_back(callback);
}

// Makes the popup on first use and then hands out the same one, each time with a reference the
// caller owns. container_ is set only after OnCreate succeeds, so a failed attempt leaves it null
// and the next call tries again.
HRESULT CSearchBoxLogicBase::GetResultContainer(ISkribSearchResultContainer** out) {
  if (!out) return E_INVALIDARG;
  if (!container_) {
    auto made = Util::Core::CreateObject<ISkribSearchResultContainer>(CLSID_SkribSearchResultContainer);
    if (!made || FAILED(made->OnCreate(nullptr, nullptr))) return E_FAIL;
    if (box_) {
      // A box 229 wide gives a popup 229 - 29 = 200 wide.
      SIZE s{};
      box_->GetSize(&s);
      // As wide as the box leaves room for; as high as its rows.
      made->SetSize(s.cx - kPopupNarrower, lw::kNoLimit);
    }
    container_ = made;
  }
  *out = ComPtr<ISkribSearchResultContainer>(container_).Detach();
  return S_OK;
}

HRESULT CSearchBoxLogicBase::GetContainerWindowInfo(RECT* out) {
  if (!out) return E_INVALIDARG;
  if (!container_) return E_FAIL;
  return container_->GetWindowRect(out);
}

// Cancels a waiting search as well; otherwise its timer would bring the popup back just after
// Escape or after the box was emptied.
void CSearchBoxLogicBase::HideResultContainer() {
  if (!container_) return;
  container_->ShowWindow(kShowHide);
  timer_pending_ = FALSE;
  timer_.Erase(kSearchTimer);
}

void CSearchBoxLogicBase::ShowResultContainer() {
  ComPtr<ISkribSearchResultContainer> popup;
  if (!enabled_ || FAILED(GetResultContainer(popup.Put())) || !box_) return;
  RECT box{};
  box_->GetRect(&box);
  // Laid out before it is measured, so that the height below is that of the rows just filled in.
  popup->AdjustLayout();
  SIZE size{};
  popup->GetSize(&size);
  if (auto calc = QueryAs<ILWCalcSize>(popup.get())) {
    SIZE wanted{};
    if (SUCCEEDED(calc->CalcSize(size.cx, lw::kNoLimit, &wanted))) size.cy = wanted.cy;
  }
  // With the box's left at 100 and bottom at 50, and a popup of 200 by 120, this gives left 107,
  // top 47, right 307 and bottom 167: indented a little and overlapping the box's lower edge.
  const RECT place{box.left + kPopupIndent, box.bottom - kPopupOverlap, box.left + kPopupIndent + size.cx,
                   box.bottom - kPopupOverlap + size.cy};
  ComPtr<ILWWindow> owner;
  box_->GetOwnerWindow(owner.Put());
  popup->ShowAt(box_.get(), POINT{place.left, place.top}, u"TOPLEFT");
  popup->MoveWindow(place);
  popup->SetTopMost(TRUE);
  // Every showing starts from the first row. With no rows this fails harmlessly and the popup
  // shows its no-result row.
  popup->SelItem(0, TRUE);
  SKLOG(3, kLogTag, u"%s", u"Show ResultContainer");
}

void CSearchBoxLogicBase::OnTextChanged(IMVData*) {
  // guard_ is set while this code writes to the box itself, so that a change raised by its own
  // SetText is not taken for typing.
  if (guard_) return;
  auto box = AsBox(box_.get());
  if (!box) return;
  std::u16string text;
  box->GetText(&text);
  // "New York" becomes "NewYork" in the box and in the search. A space added to "Paris" is
  // stripped back to "Paris", which equals last_text_, so no new search starts.
  if (strip_spaces_ && text.find(kSpace) != std::u16string::npos) {
    SKLOG(3, kLogTag, u"%s", u"Process Whitespace");
    std::erase(text, kSpace);
    guard_ = TRUE;
    box->SetText(text);
    guard_ = FALSE;
  }
  if (text == last_text_) return;
  last_text_ = text;
  if (text.empty() && enabled_) {
    HideResultContainer();
  } else if (!timer_pending_) {
    // The search runs once, 200 ms after the first change of a burst, on the text of that moment.
    timer_pending_ = TRUE;
    timer_.SetTimeout(delay_ms_, kSearchTimer);
  }
}

void CSearchBoxLogicBase::OnTimer(DWORD id) {
  if (id != kSearchTimer) return;
  timer_.Erase(kSearchTimer);
  // Cleared before the search, so that a change arriving while it runs starts a wait of its own.
  timer_pending_ = FALSE;
  UpdateResult();
}

LRESULT CSearchBoxLogicBase::OnKeyDown(LWEvent* event, BOOL* handled) {
  ComPtr<ISkribSearchResultContainer> popup;
  switch (static_cast<DWORD>(event->x)) {
    case kVkEscape:
      HideResultContainer();
      *handled = TRUE;
      break;
    case kVkUp:
      if (enabled_ && SUCCEEDED(GetResultContainer(popup.Put()))) popup->MoveFocusToPreItem();
      *handled = TRUE;
      break;
    case kVkDown:
      if (enabled_ && SUCCEEDED(GetResultContainer(popup.Put()))) popup->MoveFocusToNextItem();
      *handled = TRUE;
      break;
    default:
      break;
  }
  return 0;
}

// Space takes the current row's text instead of reaching the box.
LRESULT CSearchBoxLogicBase::OnChar(LWEvent* event, BOOL* handled) {
  if (event->x != kSpace) return 0;
  *handled = TRUE;
  SelectResultText();
  return 0;
}

CGeographySearchBoxLogic::CGeographySearchBoxLogic() {
  enabled_ = TRUE;
  strip_spaces_ = TRUE;
  delay_ms_ = 200;
}

CGeographySearchBoxLogic::~CGeographySearchBoxLogic() = default;

void CGeographySearchBoxLogic::UpdateResult() {
  if (!enabled_) return;
  if (!search_) search_ = std::make_unique<CAreaNameSearch>();
  std::vector<AreaMatch> matches;
  search_->SearchAreas(last_text_, &matches);
  ComPtr<ISkribSearchResultContainer> popup;
  if (SUCCEEDED(GetResultContainer(popup.Put()))) {
    // The rows go in under one bracket: the popup is laid out once, not after every row.
    popup->BeginUpdate();
    FillRows(popup.get(), matches);
    popup->EndUpdate();
  }
  // Reached with no matches too, which is how the user gets to see the no-result row.
  ShowResultContainer();
}

// The first six places, a row each. The rows of the last search show the new places
// in turn (each then looks and answers as a row made for its place), rows are made
// for the places left over and the rows left over go.
void CGeographySearchBoxLogic::FillRows(ISkribSearchResultContainer* popup, const std::vector<AreaMatch>& matches) {
  DWORD count = 0;
  if (FAILED(popup->GetItemCount(&count)) || count != rows_.size()) {
    // Rows came or went some other way: start afresh.
    rows_.clear();
    popup->RemoveAllItems();
  }
  // used counts the rows that now show a place of this search. With five rows kept and eight
  // matches, five rows are reused, one is made and two matches are ignored; with three matches,
  // three are reused and the last two rows are removed.
  std::size_t used = 0;
  for (std::size_t i = 0; i < matches.size() && i < kMaxRows; ++i) {
    ComPtr<IMVData> area = Util::Data::CreateMVData();
    area->Set(AreaKey::kCountry, matches[i].strCountry);
    area->Set(AreaKey::kProvince, matches[i].strProvince);
    area->Set(AreaKey::kCity, matches[i].strCity);
    if (used < rows_.size()) {
      auto kept = QueryAs<IGeographyPlaceRow>(rows_[used].get());
      // A row that fails to take its place is not counted, so the next place tries the same row.
      if (kept && SUCCEEDED(kept->SetArea(area.get()))) ++used;
      continue;
    }
    auto row = Util::Core::CreateObject<IGeographySearchResultItem>(CLSID_GeographySearchResultItem);
    if (!row || FAILED(row->OnCreate(nullptr, area.get()))) continue;
    popup->AddItem(row.get());
    events_.Connect(row.get(), kSearchResultItemPressed, &CGeographySearchBoxLogic::OnRowPressed);
    rows_.push_back(row);
    ++used;
  }
  while (rows_.size() > used) {
    popup->RemoveItem(rows_.back().get());
    rows_.pop_back();
  }
}

BOOL CGeographySearchBoxLogic::ReadSelectedArea() {
  ComPtr<ISkribSearchResultContainer> popup;
  if (!enabled_ || FAILED(GetResultContainer(popup.Put()))) return FALSE;
  // Cleared only once the popup is at hand: an earlier return keeps the previous place, a later
  // failure leaves all four strings empty.
  display_.clear();
  country_.clear();
  province_.clear();
  city_.clear();
  ComPtr<ISkribSearchResultItem> row;
  if (FAILED(popup->GetSelItem(row.Put())) || !row) return FALSE;
  ComPtr<IMVData> area;
  if (FAILED(row->GetUserData(area.Put())) || !area) return FALSE;
  area->Get(AreaKey::kCountry, &country_);
  area->Get(AreaKey::kProvince, &province_);
  area->Get(AreaKey::kCity, &city_);
  // The narrowest name wins: with no city, province "Bavaria" and country "Germany", the box shows
  // "Bavaria".
  display_ = !city_.empty() ? city_ : !province_.empty() ? province_ : country_;
  return TRUE;
}

void CGeographySearchBoxLogic::SelectResultText() {
  ComPtr<ISkribSearchResultContainer> popup;
  if (!enabled_ || FAILED(GetResultContainer(popup.Put()))) return;
  BOOL shown = FALSE;
  popup->IsWindowVisible(&shown);
  if (!shown) return;
  ReadSelectedArea();
  auto box = AsBox(box_.get());
  if (box && !display_.empty()) {
    guard_ = TRUE;
    SKLOG(3, kLogTag, u"%s", u"Start to Select ResultText");
    box->SetText(display_);
    // Recorded as the current text, so that a later change notice with the same text does not
    // search for the place just chosen.
    last_text_ = display_;
    SKLOG(3, kLogTag, u"%s", u"End to Select ResultText");
    guard_ = FALSE;
  }
  HideResultContainer();
}

void CGeographySearchBoxLogic::CommitSelection() {
  FireReport(kCommitReport);
  if (last_text_.empty()) return;
  const BOOL read = ReadSelectedArea();
  if (display_.empty()) return;
  // A place kept from an earlier choice counts only while the box still shows it.
  if (!read && display_ != last_text_) return;
  ComPtr<IMVData> area = Util::Data::CreateMVData();
  area->Set(AreaKey::kCountry, country_);
  area->Set(AreaKey::kProvince, province_);
  area->Set(AreaKey::kCity, city_);
  // A copy, with its own references, so that a callback may add to or empty the list while the
  // loop runs.
  std::vector<ComPtr<IMVCallbackKey>> callbacks = select_callbacks_;
  for (auto& c : callbacks) c->OnCallback(CALLBACK_RESULT_SUCCEED, 0, area.get());
}
