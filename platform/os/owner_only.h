#pragma once
// Files that are their owner's alone, whatever the umask they were made under.

#include <string>

#include "platform/corekit/export.h"

namespace os {

/// Makes `path` its owner's alone and, when it is a folder, everything under it: folders 0700, files 0600. A link is
/// neither followed nor changed, `path` itself included: a caller that takes a link for the user's own choice of
/// place resolves it first. A missing `path` is left missing.
COREKIT_EXPORT void MakeOwnerOnly(const std::string& path);

/// Whether `path` belongs to this process's user and nobody else may read, write or enter it; when it is a link, the
/// link must be that user's too, and so must what it leads to. A missing `path` is (nothing is there to be had).
COREKIT_EXPORT bool IsOwnersAlone(const std::string& path);

}  // namespace os
