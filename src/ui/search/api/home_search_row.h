#pragma once
// The search row of the home list: a search box with its drop-down, shown while
// searching is allowed. A search started there (Enter, the button, a typed entry
// of the drop-down) opens the search result page for the box's text.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_SkribHomeSearchRow = "2E5D0C41-7B1A-4E63-9A52-6F0B8C3D91E7"_guid;
inline constexpr DWORD kHomeSearchRowKind = 21;
