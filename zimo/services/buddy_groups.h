#pragma once
// The buddy list's groups: those of the buddy file (zimo/core/buddy_file.h) when it
// names its buddies' uins; otherwise every buddy the host learnt at sign-in stands in
// one group, id 0, "My buddies".

#include <memory>

#include "platform/services/buddy_groups.h"
#include "zimo/core/buddy_file.h"

namespace zimo {

/// One object answering both interfaces.
ComPtr<IUnknown> MakeBuddyGroups(std::shared_ptr<BuddyFile> file);

}  // namespace zimo
