#pragma once
// Measuring frames for windows that size themselves to their content: a missing
// frame measures nothing and counts as hidden.

#include "platform/com/com_ptr.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/listeners.h"

namespace ui {

inline LONG VerticalMargins(ILWFrame* frame) {
  RECT m{};
  if (frame) frame->GetMargin(&m);
  return m.top + m.bottom;
}

/// The height the frame wants at `width` (its present height when it cannot say), with its margins.
inline LONG HeightWithMargins(ILWFrame* frame, LONG width) {
  if (!frame) return 0;
  SIZE size{};
  if (auto calc = QueryAs<ILWCalcSize>(frame); !calc || FAILED(calc->CalcSize(width, lw::kNoLimit, &size))) {
    frame->GetSize(&size);
  }
  return size.cy + VerticalMargins(frame);
}

inline bool IsHidden(ILWFrame* frame) {
  BOOL hidden = TRUE;
  return !frame || FAILED(frame->GetHidden(&hidden)) || hidden;
}

}  // namespace ui
