#pragma once
// Where the lists' cascading windows go: at the asked corner, or as near to it as
// keeps the whole window on the screen that holds the corner. UI thread only.

#include <algorithm>

#include "platform/lw/api/screens.h"
#include "platform/lw/api/window.h"

namespace lists_ui {

/// Moves `window`, keeping its size, so that its top-left corner is `corner`, pulled back where the window would
/// leave the work area.
inline void MoveInsideWorkArea(ILWWindow* window, POINT corner) {
  if (!window) return;
  RECT now{};
  window->GetWindowRect(&now);
  const LONG width = now.right - now.left, height = now.bottom - now.top;
  const RECT work = Util::LW::GetWorkArea(corner);
  const LONG x = std::max(std::min(corner.x, work.right - width), work.left);
  const LONG y = std::max(std::min(corner.y, work.bottom - height), work.top);
  window->MoveWindow(RECT{x, y, x + width, y + height});
}

}  // namespace lists_ui
