#pragma once
// What the lists' small popups share: the main panel kept from hiding while one
// shows, and a place beside the point it was opened at that flips to the point's
// other side where the screen ends. UI thread only.

#include "platform/lw/api/screens.h"
#include "platform/lw/api/window.h"
#include "platform/services/chat_session.h"

namespace lists_ui {

/// Keeps the main panel from hiding itself while held; lets go at the latest with its owner.
class CAutoHideHold {
 public:
  CAutoHideHold() = default;
  ~CAutoHideHold() { Release(); }
  CAutoHideHold(const CAutoHideHold&) = delete;
  CAutoHideHold& operator=(const CAutoHideHold&) = delete;

  void Hold() {
    if (held_) return;
    Util::Misc::LockAutoHide(kReason);
    held_ = true;
  }
  void Release() {
    if (!held_) return;
    Util::Misc::UnlockAutoHide(kReason);
    held_ = false;
  }

 private:
  static constexpr int kReason = 1;
  bool held_ = false;
};

/// Where a popup goes on a side where the screen lacks room: its corner's distance
/// from the anchor once the popup's own width or height is taken off.
struct FlipOffsets {
  LONG x;
  LONG y;
};

/// Right of and below `anchor`, or on its other side where the virtual screen ends.
inline RECT PlaceBesideAnchor(POINT anchor, SIZE size, FlipOffsets flipped) {
  // Room wanted right of and below the anchor before the popup flips.
  constexpr LONG kRoomRight = 146, kRoomBelow = 223;
  const LONG right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const LONG bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  LONG x = anchor.x - 4;
  if (anchor.x + kRoomRight > right) x = anchor.x - size.cx + flipped.x;
  LONG y = anchor.y - 3;
  if (anchor.y + kRoomBelow > bottom) y = anchor.y - size.cy + flipped.y;
  return RECT{x, y, x + size.cx, y + size.cy};
}

/// Moves a popup that has its window to the place `place()` gives, and lays it out again.
template <class Place>
void MoveAndLayout(ILWWindow* popup, Place&& place) {
  if (!popup) return;
  UINT_PTR id = 0;
  popup->GetHWND(&id);
  if (id) popup->MoveWindow(place());
  popup->UpdateLayout();
}

/// Whether `sender` is the popup's own frame.
inline bool IsPopupFrame(ILWElement* sender, ILWFrame* self) {
  return sender && QueryAs<IUnknown>(sender).get() == QueryAs<IUnknown>(self).get();
}

}  // namespace lists_ui
