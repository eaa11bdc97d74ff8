#pragma once
// Small questions about the host that the whole plug-in asks.

#include "platform/com/types.h"

/// The host's server-corrected current time, in seconds since 1970 UTC.
INT64 GetRegulatedTime();
/// The host client's version as major × 100 + minor (2028 for 20.28).
WORD GetIMVersionNumber();
/// TRUE while the signed-in user's host status is offline.
BOOL IsSelfOffline();
