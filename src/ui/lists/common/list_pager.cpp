/*
 * Shows the current page and the page total, and turns button clicks and a typed number into a
 * target page for the handler. It never changes the current page itself, so the owner decides what
 * a request leads to. Bind has to succeed before the other calls have any effect on screen.
 */
#include "ui/lists/common/list_pager.h"

#include <string>

#include "platform/lw/api/edit.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/wrapper.h"

namespace lists_ui {

namespace {

// The caret after the number once it is written.
constexpr LONG kCaretAtEnd = 255;

std::u16string Decimal(DWORD n) {
  const std::string s = std::to_string(n);
  // Decimal digits are plain ASCII, so widening each character gives the right UTF-16 text.
  return std::u16string(s.begin(), s.end());
}

}  // namespace

bool CListPager::Bind(ILWFrame* root) {
  if (!lw::FindChildAs(root, u"SwitchPagePanel", &panel_)) return false;
  return box_.Bind(root, {[this](PagerButton b) { OnButton(b); }, [this](DWORD key) { OnNumberKey(key); }});
}

void CListPager::Show(bool show) {
  if (!panel_) return;
  panel_->SetHidden(show ? FALSE : TRUE);
  if (!show) return;
  // A page number has at most ten digits, so position 255 always lies past its end.
  box_.ShowNumber(current_, kCaretAtEnd, kCaretAtEnd + 1);
  box_.ShowTotal(u"/" + Decimal(total_));
}

void CListPager::UpdateButtons(bool loading) {
  if (!panel_) return;
  // A single page needs no switcher and hides it, loading or not. Several pages do not bring it
  // back, which is left to Show.
  if (total_ <= 1) {
    panel_->SetHidden(TRUE);
    return;
  }
  if (loading) {
    box_.EnableAll(false);
  } else {
    box_.SetEnds(current_ <= 1, current_ >= total_);
  }
  if (ILWEdit* edit = box_.Edit()) edit->Enable(loading ? FALSE : TRUE);
}

// The handler is called even when there is nowhere to go: Next on page 3 of 3 reports the button
// with an empty target.
void CListPager::OnButton(PagerButton which) {
  std::optional<DWORD> target;
  switch (which) {
    case PagerButton::kFirst:
      if (current_ > 1) target = 1;
      break;
    case PagerButton::kPrev:
      if (current_ > 1) target = current_ - 1;
      break;
    case PagerButton::kNext:
      if (current_ < total_) target = current_ + 1;
      break;
    case PagerButton::kLast:
      if (current_ < total_) target = total_;
      break;
  }
  if (handler_) handler_(static_cast<PagerAction>(which), target);
}

// Enter jumps; an empty box or one that holds no number goes nowhere.
void CListPager::OnNumberKey(DWORD key) {
  if (key != kVkReturn) return;
  const std::u16string text = box_.TypedText();
  std::optional<DWORD> target;
  if (!text.empty()) {
    const TypedPage typed = ParseTypedPage(text, total_);
    // The parser counts from 0 and the handler from 1, so index 4 is passed on as page 5.
    if (typed.understood) target = typed.index + 1;
  }
  if (handler_) handler_(PagerAction::kNumber, target);
}

}  // namespace lists_ui
