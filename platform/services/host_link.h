#pragma once
// The framework's own link to the running host, for the library functions that
// ask the host something (control bits, the dead queue). The host sets it when
// its core is ready and clears it when it stops.

#include "platform/com/com_ptr.h"
#include "platform/corekit/export.h"

struct IMVCore;

namespace Host {

/// Holds a reference until cleared with null.
COREKIT_EXPORT void SetCore(IMVCore* core);
/// The core, or null when no host runs.
COREKIT_EXPORT ComPtr<IMVCore> Core();

}  // namespace Host
