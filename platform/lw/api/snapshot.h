#pragma once
// Pictures of what windows show, for screenshots.

#include <string_view>

#include "platform/lw/api/window.h"

namespace Util::LW {

/// Lets pending layout and painting run, then saves what the window shows as a
/// PNG file (folders are made). E_FAIL when the window shows nothing or the file
/// cannot be written.
HRESULT SaveWindowImage(ILWWindowBase* window, std::u16string_view path);

/// Runs queued events until nothing is left to do or `max_ms` have passed.
void WaitUntilIdle(DWORD max_ms);

}  // namespace Util::LW
