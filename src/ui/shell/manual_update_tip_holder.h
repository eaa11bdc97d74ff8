#pragma once
// The banner's hold on the manual-update tip: whether it may still show (at most
// three times in all, once a run, and only over a page that a title click
// refreshes, while the user sees the tab), and showing or taking it away.

#include "platform/com/com_ptr.h"
#include "ui/shell/api/manual_update_tips.h"

class CManualUpdateTipHolder {
 public:
  CManualUpdateTipHolder() = default;
  /// The tip's window goes with the banner.
  ~CManualUpdateTipHolder();
  CManualUpdateTipHolder(const CManualUpdateTipHolder&) = delete;
  CManualUpdateTipHolder& operator=(const CManualUpdateTipHolder&) = delete;

  /// FALSE once the tip was shown or passed over in this run, or seen three times.
  BOOL IsManualUpdateExperienceLow() const;
  /// TRUE when the tip was shown or is not to be offered any more; FALSE when
  /// `show` is FALSE or the window cannot be made. (x, y): the screen point it grows from.
  BOOL ShowManualUpdateTips(BOOL show, int x, int y);
  /// Closes the tip, or hides it with its animation, when it was shown.
  void HideManualUpdateTips(BOOL close);

 private:
  static BOOL CanShowManualUpdateTips();

  ComPtr<ISkribManualUpdateTips> tip_;
  bool handled_ = false;
};
