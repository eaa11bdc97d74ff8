#pragma once
// The keys that move a page's list as a list box moves: Page Up and Page Down by the
// view's height, Home and End to the list's top and bottom.
//
//   if (ScrollForPageKey(view, event->x)) *handled = TRUE;

#include "platform/lw/api/input_state.h"
#include "platform/lw/api/scroll.h"

/// Scrolls `view` for one of the four keys, its layout brought up to date first; false for any other key.
inline bool ScrollForPageKey(ILWScrollView* view, DWORD key) {
  constexpr LONG kBottom = 0xFFFFFF;  // past any list's end
  if (!view || (key != kVkPrior && key != kVkNext && key != kVkHome && key != kVkEnd)) return false;
  view->UpdateLayout();
  SIZE size{};
  switch (key) {
    case kVkPrior:
      view->GetViewSize(&size);
      view->ScrollBy(0, size.cy);
      break;
    case kVkNext:
      view->GetViewSize(&size);
      view->ScrollBy(0, -size.cy);
      break;
    case kVkHome:
      view->SetScrollPos(0, 0);
      break;
    default:
      view->SetScrollPos(0, kBottom);
      break;
  }
  return true;
}
