#pragma once
// The host starts the plug-in's buddies' newest-message manager with the plug-in, so
// that its shut-down saves the message store.

#include "platform/services/mv_core.h"

namespace zimo {

/// Looks the manager up; false when the plug-in has none.
bool StartBuddyNewest(IMVCore& core);

}  // namespace zimo
