#pragma once
// The host's cache of user levels for the run (platform/services/level_cache.h).

#include "platform/com/com_ptr.h"
#include "platform/services/level_cache.h"

namespace zimo {

ComPtr<ISkribLevelCache> MakeLevelCache();

}  // namespace zimo
