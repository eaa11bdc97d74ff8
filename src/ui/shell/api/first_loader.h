#pragma once
// The start-up requests of a signed-in user (idols, counts, own account,
// permissions), made by whatever shows the microblog's main page first.

#include "core/api/export.h"
#include "platform/com/com_ptr.h"
#include "platform/corekit/mv_data.h"

namespace shell {

/// Starts the requests for `scene`; the object answers their replies while the
/// caller holds it. Null when it could not be made.
SKRIB_EXPORT ComPtr<IUnknown> StartFirstLoader(IMVData* scene);

}  // namespace shell
