#pragma once
// The paging bar of a list shown one page at a time: first, previous, next and
// last buttons that light up under the pointer, the page-number edit and the total
// text. The owner decides what a click or a key in the edit does; the bar fetches
// nothing. Lives by value in its page; UI thread only.
//
//   pager_.Bind(SelfFrame(), {[this](PagerButton b) { OnPaging(b); }, [this](DWORD key) { OnPageKey(key); }});
//   pager_.SetEnds(loader_.IsFirstPage(), loader_.IsLastPage());
//   const TypedPage typed = ParseTypedPage(pager_.TypedText(), total);

#include <array>
#include <functional>
#include <string>

#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"

enum class PagerButton { kFirst = 0, kPrev = 1, kNext = 2, kLast = 3 };
inline constexpr int kPagerButtonCount = 4;
/// For SetImages: no button lit.
inline constexpr int kNoPagerHighlight = -1;

/// The page a number typed into the edit asks for among `total` pages (0-based).
struct TypedPage {
  DWORD index = 0;
  /// The text was a number or empty; otherwise the index is 0 and the text stays as typed.
  bool understood = false;
};
/// A number at or past the page count is the last page, 0 (or an empty text) the first.
TypedPage ParseTypedPage(std::u16string_view text, DWORD total);

class CPageNumberBox {
 public:
  struct Handlers {
    std::function<void(PagerButton)> on_click;
    /// Every key the edit reports, with its virtual-key code.
    std::function<void(DWORD key)> on_key;
  };

  CPageNumberBox() = default;
  CPageNumberBox(const CPageNumberBox&) = delete;
  CPageNumberBox& operator=(const CPageNumberBox&) = delete;

  /// Finds "FirstPageBtn", "PrevPageBtn", "NextPageBtn", "LastPageBtn", "PageNumEdit" and
  /// "TotalPageCountSta" below `page` and connects them; false when one is missing.
  bool Bind(ILWFrame* page, Handlers handlers);
  void Unbind();
  bool Bound() const { return edit_ != nullptr; }

  /// First and previous are enabled unless `first`, next and last unless `last`; a
  /// button turned off shows its normal image.
  void SetEnds(bool first, bool last);
  /// The button `highlight` (a PagerButton, or kNoPagerHighlight) lit, the others normal.
  void SetImages(int highlight);
  void SetImage(PagerButton which, bool lit);
  void EnableAll(bool on);

  /// Writes `page` ("%lu") into the edit, then sets its selection to (sel_start, sel_end).
  void ShowNumber(DWORD page, LONG sel_start, LONG sel_end);
  void ShowTotal(const std::u16string& text);
  std::u16string TypedText() const;
  ILWEdit* Edit() const { return edit_.get(); }

 private:
  LRESULT OnEnter(ILWElement* sender, LWEvent*, BOOL* handled);
  LRESULT OnLeave(ILWElement* sender, LWEvent*, BOOL* handled);
  void OnClick(DWORD, ILWElement* sender, IMVData*);
  void OnKey(IMVData* record);
  int IndexOf(ILWElement* sender) const;

  Handlers handlers_;
  std::array<ComPtr<ILWButton>, kPagerButtonCount> buttons_;
  ComPtr<ILWEdit> edit_;
  ComPtr<ILWStatic> total_;
  CControlEventSink<CPageNumberBox> events_{this};
  CControlMsgSink<CPageNumberBox> hover_{this};
};
