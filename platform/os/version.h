#pragma once
// The version of the host release that this framework belongs to.

#include "platform/com/types.h"

namespace Version {

inline constexpr BYTE kMajor = 20;
inline constexpr BYTE kMinor = 28;

inline BYTE GetMajorVer() { return kMajor; }
inline BYTE GetMinorVer() { return kMinor; }

}  // namespace Version
