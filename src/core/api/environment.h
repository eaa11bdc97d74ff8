#pragma once
// Small questions about the host that the whole plug-in asks.

#include "platform/com/types.h"

/// The host's server-corrected current time, in seconds since 1970 UTC.
INT64 GetRegulatedTime();
