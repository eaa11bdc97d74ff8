#pragma once
// The host's font choice as the plug-in's layouts need it.

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace Util::Misc {

/// The host option that is non-zero while the host draws with its hei font.
inline constexpr DWORD kHostValueHeiFont = 71;

/// Non-zero while the host draws with its hei font, whose lines are taller; 0
/// without a host or when the host has no such option.
COREKIT_EXPORT BOOL IsEnableYaHei();

}  // namespace Util::Misc
