#pragma once
// Page and client kinds as numbers. Each area names the values it owns next to
// its pages, e.g. `inline constexpr ESKPAGE_TYPE ESKPAGE_HOME{1};`; any other
// value is carried as it is.

#include "platform/com/types.h"

enum ESKPAGE_TYPE : DWORD {};

/// The two pages that every part of the plug-in names.
inline constexpr ESKPAGE_TYPE ESKPAGE_HOME{1};
inline constexpr ESKPAGE_TYPE ESKPAGE_ATME{3};

namespace SKMsg {

/// The client surface a request or a message comes from.
enum ECLIENT_TYPE : DWORD {};

}  // namespace SKMsg
