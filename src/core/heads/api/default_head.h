#pragma once
// The pictures shown for a user who has no head picture of their own.

#include "core/api/export.h"
#include "platform/corekit/mv_string.h"

namespace SKCommon::API {

/// The plug-in's skin reference of the default head for a size bit: 1 the 20-pixel
/// one, 2 the 40-pixel one, 8 and 16 the 100-pixel one, 32 the 180-pixel one, any
/// other the stretchable one.
SKRIB_EXPORT CMVStringW GetDefaultHeadImage(BYTE size);

}  // namespace SKCommon::API
