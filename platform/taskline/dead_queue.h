#pragma once
// Clean-ups that run when the host shuts down, before the plug-in is stopped: the
// place for singletons to let go of listeners, caches and windows while the host
// still stands. Nothing of this runs from a static destructor.

#include <functional>

#include "platform/com/unknown.h"
#include "platform/corekit/export.h"

namespace Util::Misc {

/// Lower priorities run first; equal ones in the order they were added.
COREKIT_EXPORT void AddToDeadQueue(std::function<void()> cleanup, DWORD priority);
/// Keeps a reference to `object` and releases it when the queue runs.
COREKIT_EXPORT void AddToDeadQueue(IUnknown* object, DWORD priority);
/// Runs and empties the queue on the calling (UI) thread. Clean-ups added while it
/// runs run in the same pass. For the host.
COREKIT_EXPORT void RunDeadQueue();

}  // namespace Util::Misc
