#pragma once
// Timers and deferred calls on the UI thread.
//
// A timer is named by (callback, id): setting the same pair again re-arms it, and
// erasing with id 0 erases every timer of that callback. Callbacks run on the UI
// thread from its event loop (a ManualClock's Advance in tests), never inside the
// call that set them, and never after they were erased, also from inside their own
// callback. An armed timer holds a reference to its callback.

#include "platform/com/unknown.h"
#include "platform/corekit/export.h"

struct IMVTimerCallback : IUnknown {
  static constexpr GUID kIid = "F18E9554-AD1D-4A2B-A871-54D1BD0DCB9B"_guid;
  /// `id` is the one the timer was set with.
  virtual HRESULT OnTimer(DWORD id) = 0;
};

struct IMVAsyncCallback : IUnknown {
  static constexpr GUID kIid = "1C26908D-FB39-480D-8C6D-F9FE6161DD0F"_guid;
  virtual HRESULT OnAsyncCallback(DWORD id) = 0;
};

namespace MVTimer {

/// One call of `callback` after `ms` milliseconds (0: on the next turn of the loop).
/// E_POINTER for a null callback.
COREKIT_EXPORT HRESULT SetTimeout(DWORD ms, IMVTimerCallback* callback, DWORD id);
/// A call every `ms` milliseconds (at least 1) until erased. A loop that was held up
/// does not catch up with a burst: the next call comes one period later.
COREKIT_EXPORT HRESULT SetInterval(DWORD ms, IMVTimerCallback* callback, DWORD id);
/// Stops the timer (callback, id), or every timer of the callback for id 0.
/// S_FALSE when there was none.
COREKIT_EXPORT HRESULT EraseTimerCallback(IMVTimerCallback* callback, DWORD id);

/// Calls `callback` on the UI thread's next turn, after what was posted before. The
/// same pair posted again while pending runs once (S_FALSE). Refused with E_FAIL when
/// no loop runs, so the caller can do the work at once.
COREKIT_EXPORT HRESULT SetAsyncCallback(IMVAsyncCallback* callback, DWORD id);
/// Drops pending calls of (callback, id), or all of the callback for id 0.
COREKIT_EXPORT HRESULT EraseAsyncCallback(IMVAsyncCallback* callback, DWORD id);

}  // namespace MVTimer
