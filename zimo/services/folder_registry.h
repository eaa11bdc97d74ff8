#pragma once
// The host's list of the folders that plug-ins keep the user's files in. A plug-in
// service hands the host a callback when it starts; the callback registers.

#include <string>
#include <vector>

namespace zimo {

class CHostCore;

void InstallFolderRegistry(CHostCore& core);

/// The folders registered so far, in order.
std::vector<std::u16string> RegisteredFolders(CHostCore& core);

}  // namespace zimo
