#pragma once
// Key state and the pointer as the program sees them: fed by the
// windows' real input, and set by tests and drivers so that they never wait.

#include "platform/com/unknown.h"
#include "platform/lw/api/export.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/screens.h"

/// Virtual key codes, as key events carry them in LWEvent::x.
enum LWVirtualKey : int {
  kVkBack = 8,
  kVkTab = 9,
  kVkReturn = 13,
  kVkShift = 16,
  kVkControl = 17,
  kVkMenu = 18,  // Alt
  kVkEscape = 27,
  kVkSpace = 32,
  kVkPrior = 33,
  kVkNext = 34,
  kVkEnd = 35,
  kVkHome = 36,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkDelete = 46,
};

namespace Util::LW {

/// Negative while the key is down, 0 otherwise.
LW_EXPORT SHORT GetKeyState(int virtual_key);
LW_EXPORT void SetKeyState(int virtual_key, bool down);
/// The pointer in screen coordinates: where a window last saw it, or where it was set.
LW_EXPORT POINT GetCursorPos();
LW_EXPORT void SetCursorPos(POINT screen);
/// True when `window` is the topmost shown window at a screen point, so that a point
/// inside its rectangle is not covered by another window.
LW_EXPORT bool IsWindowAtPoint(IUnknown* window, POINT screen);
/// The screen rectangle of this program's topmost shown window at a screen point; false when none is there.
LW_EXPORT bool GetWindowRectAt(POINT screen, RECT* out);

}  // namespace Util::LW
