#pragma once
// The buddy list's groups. The host's buddies are those it learnt at sign-in together
// with those the buddy file (zimo/core/buddy_file.h) names by uin: the file's groups
// come first, in the order the file first names them, and the buddies the file does not
// place stand in one more group, "My buddies" (the only one when the file names no uin).

#include <memory>

#include "platform/services/buddy_groups.h"
#include "zimo/core/buddy_file.h"

namespace zimo {

/// One object answering both interfaces.
ComPtr<IUnknown> MakeBuddyGroups(std::shared_ptr<BuddyFile> file);

}  // namespace zimo
