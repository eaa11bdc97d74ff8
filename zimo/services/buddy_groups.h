#pragma once
// The buddy list's groups. The stand-in server keeps no groups, so every buddy the
// host learnt at sign-in stands in one group, id 0, "My buddies".

#include "platform/services/buddy_groups.h"

namespace zimo {

/// One object answering both interfaces.
ComPtr<IUnknown> MakeBuddyGroups();

}  // namespace zimo
