#pragma once
// The server-corrected time. The host tells it the server's time (or the offset)
// when it logs in; until then it is the local wall clock.

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace Util::Time {

/// Seconds since 1970 UTC, corrected by the server's offset. `*ok` (may be null)
/// is FALSE while no server time has been given.
COREKIT_EXPORT INT64 GetRegulatedTime(BOOL* ok = nullptr);

/// Takes the server's current time; the offset to the local clock is kept.
COREKIT_EXPORT void SetServerTime(INT64 server_seconds);
/// The server's time as the last SetServerTime gave it (the login), 0 before.
COREKIT_EXPORT INT64 GetLoginServerTime();
/// Sets the offset directly: regulated = wall + offset.
COREKIT_EXPORT void SetRegulatedOffset(INT64 offset_seconds);
/// Back to the uncorrected clock.
COREKIT_EXPORT void ClearRegulatedOffset();

}  // namespace Util::Time
