#pragma once
// A clock that a test sets by hand. While one exists it is the process clock (ticks,
// wall time, local offset) and it runs the UI thread's queue: Advance moves time
// forward and runs every timer, deferred call and main-loop task that falls due, each
// at its own due time and in order, on the calling thread. Nothing runs by itself.
//
//   Taskline::ManualClock clock;
//   MVTimer::SetTimeout(200, sink, 1);
//   clock.Advance(199);  // nothing yet
//   clock.Advance(1);    // sink hears OnTimer(1)

#include <atomic>

#include "platform/corekit/export.h"
#include "platform/os/clock.h"

namespace Taskline {

class COREKIT_EXPORT ManualClock final : public os::ClockSource {
 public:
  /// 2026-01-01 00:00:00 UTC.
  static constexpr INT64 kDefaultWallMs = 1'767'225'600'000;

  /// Starts at `wall_ms` with GetTickCount() at `tick`; local time is UTC + `utc_offset` s.
  explicit ManualClock(INT64 wall_ms = kDefaultWallMs, DWORD tick = 1000, INT64 utc_offset = 0);
  /// The queue starts empty, and whatever is still queued at the end is dropped; then
  /// the system clock is back.
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  void Advance(UINT64 ms);
  /// Runs what is due now, and what that posts for now.
  void RunPending() { Advance(0); }
  /// Jumps the wall clock (a user changing the system time); ticks and timers stay.
  void SetWallTimeMs(INT64 wall_ms);
  void SetUtcOffset(INT64 seconds) { utc_offset_ = seconds; }

  UINT64 MonotonicMs() const override { return now_.load(); }
  INT64 WallTimeMs() const override { return static_cast<INT64>(now_.load()) + wall_minus_mono_.load(); }
  INT64 LocalUtcOffset(INT64) const override { return utc_offset_.load(); }

 private:
  std::atomic<UINT64> now_;
  std::atomic<INT64> wall_minus_mono_;
  std::atomic<INT64> utc_offset_;
};

}  // namespace Taskline
