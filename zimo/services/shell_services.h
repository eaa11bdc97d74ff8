#pragma once
// The host's services behind the microblog tab: tip windows beside the main panel,
// whether the main window is hidden, the routing of clicks, the data reports and
// the tab index.

namespace zimo {

class CHostCore;

void InstallShellServices(CHostCore& core);
/// Tells the listeners of the main window's return that it shows again.
void NotifyMainWindowShown(CHostCore& core);

}  // namespace zimo
