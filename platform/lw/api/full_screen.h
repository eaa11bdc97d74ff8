#pragma once

#include "platform/lw/api/export.h"
// Whether a window shows full screen in front of the desktop (a game, a film, a
// presentation): one of this program's own windows, or another program's as the
// host learns it from the window system. UI thread only.

namespace Util::WinScreenStatus {

/// True while a window covers a whole screen in front. `kind` (may be null) gets 0
/// for another program's window, 1 for one of this program's own; `screen` (may be
/// null) the index of the screen it covers, as Util::LW::GetScreens lists them.
LW_EXPORT bool IsInFullScreen(int* kind, int* screen);
/// What the host learnt of other programs: one of theirs shows full screen on
/// `screen`, or (false) none does.
LW_EXPORT void SetOtherProgramFullScreen(bool on, int screen = 0);

}  // namespace Util::WinScreenStatus
