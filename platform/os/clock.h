#pragma once
// The process clock. Everything that asks for the time goes through here, so that
// tests can set it by hand (Taskline::ManualClock) and never sleep.

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace os {

/// Where the time comes from: the system by default, a test's clock when one is set.
class ClockSource {
 public:
  /// Milliseconds on a clock that never goes back.
  virtual UINT64 MonotonicMs() const = 0;
  /// Milliseconds since 1970-01-01 UTC.
  virtual INT64 WallTimeMs() const = 0;
  /// Seconds added to UTC to give local time at that UTC second.
  virtual INT64 LocalUtcOffset(INT64 utc_seconds) const = 0;

 protected:
  ~ClockSource() = default;
};

/// Replaces the system clock; nullptr puts it back. One replacement at a time.
void SetClockSource(const ClockSource* source);

COREKIT_EXPORT UINT64 MonotonicMs();
INT64 WallTimeMs();
/// Seconds since 1970-01-01 UTC.
COREKIT_EXPORT INT64 WallTimeSeconds();
INT64 LocalUtcOffset(INT64 utc_seconds);

}  // namespace os

/// Milliseconds of the monotonic clock as 32 bits. It wraps after about 49 days, so
/// compare ticks by unsigned difference. Never 0: callers use 0 for "not started".
COREKIT_EXPORT DWORD GetTickCount();

struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;      // 1-12
  WORD wDayOfWeek = 0;  // 0 = Sunday
  WORD wDay = 0;        // 1-31
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

/// The local calendar time of the wall clock.
COREKIT_EXPORT void GetLocalTime(SYSTEMTIME* out);
