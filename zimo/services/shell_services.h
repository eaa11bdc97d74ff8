#pragma once
// The host's services behind the microblog tab: tip windows beside the main panel,
// whether the main window is hidden, the routing of clicks, the data reports and
// the tab index.

#include <memory>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

namespace Util::LW {
class ActivityWatch;
}

namespace zimo {

class CHostCore;

void InstallShellServices(CHostCore& core);
/// Tells the notice hooks listed under `filter` of `value` and `second`.
void NotifyHooks(CHostCore& core, REFGUID filter, DWORD value, DWORD second);
/// Tells the listeners of the main window's return that it shows again.
void NotifyMainWindowShown(CHostCore& core);
/// Tells the hooks of kHostNotifyWindowShown of each window that shows and takes the
/// focus, for as long as the watch lives.
std::unique_ptr<Util::LW::ActivityWatch> WatchWindowsShown(CHostCore& core);
/// How often the plug-in told the host of `action` in this run.
DWORD UserActionCount(CHostCore& core, DWORD action);
/// The tip windows open now, oldest first.
std::vector<ComPtr<ILWWindow>> OpenTipWindows(CHostCore& core);

}  // namespace zimo
