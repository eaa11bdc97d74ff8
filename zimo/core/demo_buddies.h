#pragma once
// The buddies a new profile of the demo account starts with, so that the first screen
// is not an empty panel: people of the demo world, most of them with a microblog
// account and some without.

#include <string>

#include "platform/com/types.h"

namespace zimo {

/// Writes "buddies.txt" into `user_dir` when the profile is the demo account's and has
/// none yet; a list the user has changes nothing. False only when it cannot be written.
bool SeedDemoBuddies(const std::string& user_dir, DWORD uin);

}  // namespace zimo
