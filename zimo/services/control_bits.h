#pragma once
// The server control bits of the run. They start as the servers would give them
// to a new client (reports and thumbnails allowed); changes are announced to the
// listeners of IMVServerCtrlBitEvt.

#include "platform/com/com_ptr.h"
#include "platform/services/control_bits.h"

namespace zimo {

class ExtensionRegistry;

/// `listeners` outlives the service's use.
ComPtr<IHostControlBits> MakeControlBits(ExtensionRegistry* listeners);

}  // namespace zimo
