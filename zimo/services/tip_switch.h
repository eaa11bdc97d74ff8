#pragma once
// The host's switch of the remind tips: telling the listeners of the host notice
// with the switch's filter that the tips are now on (1) or off (0).

namespace zimo {

class CHostCore;

/// Tells the switch's listeners, in registration order.
void NotifyTipSwitch(CHostCore& core, bool on);

}  // namespace zimo
