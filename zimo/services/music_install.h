#pragma once
// The installers of the outside player and the music client, as they would leave the
// machine: each program's folder in the key store, where the plug-in looks for it.

#include <string>

namespace zimo {

/// Enters `folder` (where skrib-player and skrib-music are) for both programs, unless
/// an entry is there already (a test may have removed or changed it on purpose).
void InstallMusicPrograms(const std::u16string& folder);

}  // namespace zimo
