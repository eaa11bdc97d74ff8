#pragma once
// The host's floating window for profile cards (ITipsWndMgr, ITipsWndShow).

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

namespace zimo {

class CHostCore;

void InstallTipsWindow(CHostCore& core);

/// Closes the tip that shows, if any.
void CloseTipsWindow(CHostCore& core);

/// The tip window while it shows, else null.
ComPtr<ILWWindow> ShownTipsWindow(CHostCore& core);

}  // namespace zimo
