#pragma once
// The mask pictures of the picture editor's filters. The host's resource download
// puts them into its global data folder; this stand-in makes them there on start
// when they are missing, each a small generated picture.

namespace zimo {

/// Writes every missing mask under "GlobalDataMisc:"; the roots must be set.
void InstallFilterMasks();

}  // namespace zimo
