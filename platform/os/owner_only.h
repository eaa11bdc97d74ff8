#pragma once
// Files that are their owner's alone, whatever the umask they were made under.

#include <string>

#include "platform/corekit/export.h"

namespace os {

/// Makes `path` its owner's alone and, when it is a folder, everything under it: folders 0700, files 0600. `path`
/// itself may be a link; a link under it is neither followed nor changed. A missing `path` is left missing.
COREKIT_EXPORT void MakeOwnerOnly(const std::string& path);

}  // namespace os
