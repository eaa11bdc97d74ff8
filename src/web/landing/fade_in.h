#pragma once
// The fade-in both landing frames give a part that has its content: ten alpha
// levels a timer tick until it is opaque.

#include "platform/lw/api/frame.h"

namespace landing {

inline constexpr BYTE kOpaque = 255, kFadeStep = 10, kFadeLast = 245;

/// The alpha the frame takes at this tick; false when it was opaque already, and
/// the fade is over (as it is when *next is kOpaque).
inline bool NextFadeAlpha(ILWFrame* frame, BYTE* next) {
  BYTE alpha = 0;
  frame->GetAlpha(&alpha);
  if (alpha == kOpaque) return false;
  *next = alpha < kFadeLast ? static_cast<BYTE>(alpha + kFadeStep) : kOpaque;
  return true;
}

}  // namespace landing
