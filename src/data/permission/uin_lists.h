#pragma once
// Arrays of 32-bit uins as the permission requests take them.

#include "platform/corekit/mv_data.h"

/// Removes the 0 entries.
void DropZeroUins(IMVArray* uins);
/// A new array of at most `count` uins from the front of `uins`.
ComPtr<IMVArray> FirstUins(IMVArrayRead* uins, DWORD count);
