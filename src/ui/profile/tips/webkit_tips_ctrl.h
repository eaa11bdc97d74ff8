#pragma once
// The head tip card of the main web page, which only the tips manager makes.

#include "platform/com/com_ptr.h"
#include "platform/lw/api/control.h"

/// A new card, or null when it cannot be made.
ComPtr<ILWControl> MakeWebKitTipsCtrl();
