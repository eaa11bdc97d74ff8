#pragma once
// The screens as the program sees them: the window system's, or a layout that a test or
// a driver sets, so that placements near the edges behave the same on every machine.

#include <vector>

#include "platform/lw/api/export.h"
#include "platform/lw/api/geometry.h"

/// The system metrics that placements ask for, by their usual numbers.
enum SystemMetric : int {
  SM_CXSCREEN = 0,          // width of the primary screen
  SM_CYSCREEN = 1,          // height of the primary screen
  SM_XVIRTUALSCREEN = 76,   // left of the virtual screen, the union of all screens
  SM_YVIRTUALSCREEN = 77,   // its top
  SM_CXVIRTUALSCREEN = 78,  // its width
  SM_CYVIRTUALSCREEN = 79,  // its height
};

/// The value of `metric`; 0 for one this framework does not know.
LW_EXPORT int GetSystemMetrics(int metric);

namespace Util::LW {

/// One screen: the whole of it, and what is left beside the task bar and docked bars.
struct ScreenArea {
  RECT bounds;
  RECT work;
  friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

/// Replaces the window system's screens, the primary one first; an empty list puts
/// them back.
LW_EXPORT void SetScreens(std::vector<ScreenArea> screens);
/// The screens now, the primary one first; empty only without a window system.
LW_EXPORT std::vector<ScreenArea> GetScreens();
/// The smallest rectangle that holds every screen.
LW_EXPORT RECT GetVirtualScreen();
/// The usable area of the screen that holds `screen` (the primary one when none does).
LW_EXPORT RECT GetWorkArea(POINT screen);
/// Where a window of `size` goes centred over `over` (screen coordinates), moved as little as it takes to show
/// whole on the work area of the screen under the middle of `over`.
RECT PlaceOver(const RECT& over, SIZE size);

/// A screen layout for as long as the object lives.
class ScopedScreens {
 public:
  explicit ScopedScreens(std::vector<ScreenArea> screens) { SetScreens(std::move(screens)); }
  ~ScopedScreens() { SetScreens({}); }
  ScopedScreens(const ScopedScreens&) = delete;
  ScopedScreens& operator=(const ScopedScreens&) = delete;
};

}  // namespace Util::LW
