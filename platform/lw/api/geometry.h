#pragma once
// Pixel geometry shared by every element. Coordinates are logical pixels.

#include "platform/com/types.h"

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;

  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  friend constexpr bool operator==(const SIZE&, const SIZE&) = default;
};

struct POINT {
  LONG x = 0;
  LONG y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};

namespace lw {

/// A size component that says "no limit" (measuring) or "not fixed" (layout).
inline constexpr LONG kNoLimit = -1;

}  // namespace lw
