#pragma once
// The host's services behind the microblog tab: tip windows beside the main panel,
// whether the main window is hidden, the routing of clicks, the data reports and
// the tab index.

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

namespace zimo {

class CHostCore;

void InstallShellServices(CHostCore& core);
/// Tells the listeners of the main window's return that it shows again.
void NotifyMainWindowShown(CHostCore& core);
/// How often the plug-in told the host of `action` in this run.
DWORD UserActionCount(CHostCore& core, DWORD action);
/// The tip windows open now, oldest first.
std::vector<ComPtr<ILWWindow>> OpenTipWindows(CHostCore& core);

}  // namespace zimo
