#pragma once
// Paths of the host file system: a virtual root, a colon, and a path under it, as in
// "UserDataRoot:Skrib\\msg.dat" or "OSRoot:/home/me/a.png". "/" and "\\" both
// separate, and runs of them count as one. A path never leaves its root: ".." and
// colons after the root are refused, so that outside text cannot reach other files.
//
// Roots: "UserDataRoot:" (the user's profile folder), "UserDataImage:" (its "Image"
// folder unless set apart), "GlobalSysTemp:", "GlobalSysRoot:", "GlobalDataMisc:" and
// "OSRoot:" (the plain file system, "/"). The host sets the real folders at start.

#include <string>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace FS {

/// Maps a root (its name, with or without the colon) to a real, absolute folder.
/// FALSE for an unknown root or a relative folder.
COREKIT_EXPORT BOOL SetRootFolder(LPCWSTR root, LPCWSTR folder);
/// The real folder of a root; empty while it is not set.
COREKIT_EXPORT std::u16string GetRootFolder(LPCWSTR root);

/// TRUE when `path` starts with a known root.
COREKIT_EXPORT BOOL IsFileSystemFile(LPCWSTR path);
/// The real path behind a host path, with "/" separators; empty when its root is not
/// set or it tries to leave the root. A path without a known root is plain already
/// and comes back as it is.
COREKIT_EXPORT std::u16string ConvertToPureFile(LPCWSTR path);
/// `folder` and `name` joined by one separator ("\\" when one is added).
COREKIT_EXPORT std::u16string CombineQNC(LPCWSTR folder, LPCWSTR name);

}  // namespace FS

namespace Util::FS {

/// The same as ::FS::CombineQNC.
COREKIT_EXPORT std::u16string CombinePath(LPCWSTR folder, LPCWSTR name);
/// What follows the last separator (or the root's colon).
COREKIT_EXPORT std::u16string GetFileName(LPCWSTR path);
/// The file name's text after its last ".", without the dot; empty when none.
COREKIT_EXPORT std::u16string GetFileSuffix(LPCWSTR path);
/// The path up to and with its last separator (or the root's colon).
COREKIT_EXPORT std::u16string GetParentFolder(LPCWSTR path);

}  // namespace Util::FS

namespace Util::Misc {
inline std::u16string CombinePath(LPCWSTR folder, LPCWSTR name) { return Util::FS::CombinePath(folder, name); }
}  // namespace Util::Misc
