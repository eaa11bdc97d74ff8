#pragma once
// The host's options by number that the shell reads and writes.

#include "platform/com/types.h"

namespace shell {

/// 1 shows the microblog tab, 0 hides it; the same option decides whether links open inside the client.
inline constexpr DWORD kTabSwitchValue = 66;

/// The option's value, or `preset` when the host has none (or no value service).
DWORD QueryHostValue(DWORD id, DWORD preset);
/// False without the value service.
bool SetHostValue(DWORD id, DWORD value);

}  // namespace shell
