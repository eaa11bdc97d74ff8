#pragma once
// The time shown under a message, relative to now: "now", minutes ago, today,
// yesterday, or a date. Words come from the string bundle.

#include "core/api/export.h"
#include "platform/com/bstr.h"

/// `now` 0 takes the regulated time. A message from the future reads as now; one of
/// the last day of the previous month shows its date, not "yesterday".
SKRIB_EXPORT void FormatMsgTimeText(DWORD msg_time, CMVBSTR& out, DWORD now = 0);
