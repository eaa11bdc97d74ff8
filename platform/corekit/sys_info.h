#pragma once
// Facts about the calling thread and the high-resolution counter.

#include "platform/com/types.h"

/// The kernel's id of the calling thread.
DWORD GetCurrentThreadId();
/// A high-resolution counter in nanoseconds on a clock that never goes back; never 0.
UINT64 GetPerformanceCounter();
