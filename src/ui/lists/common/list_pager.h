#pragma once
// The pager under the lists pages: the shared paging bar with its panel. It works
// out the page each control asks for; the page decides what to load and what to
// report. UI thread only.

#include <functional>
#include <optional>

#include "platform/lw/api/frame.h"
#include "ui/base/api/page_number_box.h"

namespace lists_ui {

/// The control used, in the order of the pages' report tables.
enum class PagerAction : DWORD { kFirst = 0, kPrevious = 1, kNext = 2, kLast = 3, kNumber = 4 };

class CListPager {
 public:
  /// `target` is the page asked for, or nothing when the control's condition fails
  /// (already on the first or last page, or a box that holds no number).
  using Handler = std::function<void(PagerAction action, std::optional<DWORD> target)>;

  explicit CListPager(Handler handler) : handler_(std::move(handler)) {}

  /// Finds "SwitchPagePanel", the four buttons, "PageNumEdit" and "TotalPageCountSta".
  bool Bind(ILWFrame* root);
  void Unbind() { box_.Unbind(); }

  /// The pages as the page's content last told them.
  void SetPages(DWORD current, DWORD total) {
    current_ = current;
    total_ = total;
  }
  DWORD current() const { return current_; }
  DWORD total() const { return total_; }

  /// Shows or hides the bar; shown, the box and the count get the numbers.
  void Show(bool show);
  /// Hides the bar with fewer than two pages; else enables the controls that lead
  /// somewhere, or none of them while `loading`.
  void UpdateButtons(bool loading);

 private:
  void OnButton(PagerButton which);
  void OnNumberKey(DWORD key);

  Handler handler_;
  DWORD current_ = 1, total_ = 0;
  ComPtr<ILWFrame> panel_;
  CPageNumberBox box_;
};

}  // namespace lists_ui
