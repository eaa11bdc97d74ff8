#pragma once
// A child element of the row through which a module shows itself: made on first
// use, placed at the module's rectangle, hidden while the module is.

#include <string_view>
#include <utility>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"

/// Where a new element goes among the row's children: drawn over them, or under them all.
enum class RowStack { kOver, kUnder };

template <class I>
class RowElement {
 public:
  /// Makes the element of `kind` under `row` once; false when it cannot be.
  bool Make(ILWFrame* row, REFCLSID kind, std::u16string_view name = {}, RowStack stack = RowStack::kOver) {
    if (element_) return true;
    if (!row) return false;
    ComPtr<I> made = Util::LW::Create<I>(kind);
    if (!made || FAILED(made->SetHidden(TRUE))) return false;
    if (!name.empty() && FAILED(made->SetName(name))) return false;
    if (FAILED(stack == RowStack::kUnder ? row->InsertChild(made.get(), 0) : row->AddChild(made.get()))) return false;
    element_ = std::move(made);
    return true;
  }
  /// Takes the element out of the row and lets it go; nothing when there is none.
  void Remove() {
    if (auto element = std::move(element_)) element->Destroy();
  }
  /// Shows it at `rect` (row coordinates) when the rectangle is not empty, else hides it.
  void Show(const RECT& rect, bool show) {
    if (!element_) return;
    if (!show || rect.right <= rect.left || rect.bottom <= rect.top) {
      element_->SetHidden(TRUE);
      return;
    }
    element_->SetWindowPos(rect.left, rect.top, rect.right, rect.bottom);
    element_->SetHidden(FALSE);
  }
  I* get() const { return element_.get(); }
  explicit operator bool() const { return element_ != nullptr; }

 private:
  ComPtr<I> element_;
};

/// The name of the element that shows a module, so that tests and tools find it.
inline const char16_t* ModulePartName(DWORD id) {
  switch (id) {
    case 4:
      return u"Nick";
    case 26:
      return u"OriginNick";
    case 9:
      return u"Time";
    case 31:
      return u"OriginTime";
    case 6:
      return u"TypeLabel";
    case 8:
      return u"FamousIcon";
    case 45:
      return u"StarIcon";
    case 48:
      return u"MemberIcon";
    case 18:
      return u"MsgText";
    case 30:
      return u"OriginText";
    case 22:
      return u"OriginFrame";
    case 11:
      return u"OptionBtn";
    case 19:
      return u"RebroadcastBtn";
    case 21:
      return u"CommentBtn";
    case 41:
      return u"Source";
    case 42:
      return u"ReadCount";
    case 47:
      return u"PraiseBtn";
    default:
      return u"";
  }
}
