#include "ui/lists/common/list_pager.h"

#include <algorithm>
#include <string>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/wrapper.h"

namespace lists_ui {

namespace {

constexpr DWORD kVkReturn = 0x0D;
inline constexpr Key<DWORD> kKey{u"key"};

// A box of decimal digits, or nothing; a number too long for 32 bits reads as very large.
std::optional<DWORD> ParsePage(const std::u16string& text) {
  if (text.empty()) return std::nullopt;
  UINT64 n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = std::min<UINT64>(n * 10 + static_cast<UINT64>(c - u'0'), 0xFFFFFFFFu);
  }
  return static_cast<DWORD>(n);
}

std::u16string Decimal(DWORD n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
  return x && x.get() == y.get();
}

}  // namespace

bool CListPager::Bind(ILWFrame* root) {
  if (!lw::FindChildAs(root, u"SwitchPagePanel", &panel_) || !lw::FindChildAs(root, u"FirstPageBtn", &first_) ||
      !lw::FindChildAs(root, u"PrevPageBtn", &previous_) || !lw::FindChildAs(root, u"NextPageBtn", &next_) ||
      !lw::FindChildAs(root, u"LastPageBtn", &last_) || !lw::FindChildAs(root, u"PageNumEdit", &number_) ||
      !lw::FindChildAs(root, u"TotalPageCountSta", &count_))
    return false;
  for (ILWButton* b : {first_.get(), previous_.get(), next_.get(), last_.get()})
    events_.ConnectEx(b, ControlEvent::kClick, &CListPager::OnButton);
  events_.Connect(number_.get(), ControlEvent::kEditKey, &CListPager::OnNumberKey);
  return true;
}

void CListPager::Show(bool show) {
  if (!panel_) return;
  panel_->SetHidden(show ? FALSE : TRUE);
  if (!show) return;
  number_->SetText(Decimal(current_));
  count_->SetText(u"/" + Decimal(total_));
}

void CListPager::UpdateButtons(bool loading) {
  if (!panel_) return;
  if (total_ <= 1) {
    panel_->SetHidden(TRUE);
    return;
  }
  const bool back = !loading && current_ > 1, on = !loading && current_ < total_;
  first_->Enable(back ? TRUE : FALSE);
  previous_->Enable(back ? TRUE : FALSE);
  next_->Enable(on ? TRUE : FALSE);
  last_->Enable(on ? TRUE : FALSE);
  number_->Enable(loading ? FALSE : TRUE);
}

void CListPager::OnButton(DWORD, ILWElement* sender, IMVData*) {
  std::optional<DWORD> target;
  PagerAction action = PagerAction::kFirst;
  if (Same(sender, first_.get())) {
    if (current_ > 1) target = 1;
  } else if (Same(sender, previous_.get())) {
    action = PagerAction::kPrevious;
    if (current_ > 1) target = current_ - 1;
  } else if (Same(sender, next_.get())) {
    action = PagerAction::kNext;
    if (current_ < total_) target = current_ + 1;
  } else {
    action = PagerAction::kLast;
    if (current_ < total_) target = total_;
  }
  if (handler_) handler_(action, target);
}

void CListPager::OnNumberKey(IMVData* record) {
  if (!record || record->Value(kKey, DWORD{0}) != kVkReturn) return;
  std::u16string text;
  number_->GetText(&text);
  std::optional<DWORD> target = ParsePage(text);
  if (target) target = std::max<DWORD>(std::min(*target, total_), 1);
  if (handler_) handler_(PagerAction::kNumber, target);
}

}  // namespace lists_ui
