/*
 * Acts as the process clock and drives the UI queue by hand, moving time to an item's due time
 * before the item runs. Wall time is kept as an offset from the tick count, so both advance
 * together.
 */
#include "platform/taskline/manual_clock.h"

#include <algorithm>

#include "platform/taskline/detail/ui_dispatcher.h"

namespace Taskline {

using detail::UiDispatcher;

ManualClock::ManualClock(INT64 wall_ms, DWORD tick, INT64 utc_offset)
    : now_(tick), wall_minus_mono_(wall_ms - static_cast<INT64>(tick)), utc_offset_(utc_offset) {
  UiDispatcher::Get().DropAll();
  os::SetClockSource(this);
  UiDispatcher::Get().SetManual(true);
}

ManualClock::~ManualClock() {
  UiDispatcher::Get().DropAll();
  UiDispatcher::Get().SetManual(false);
  os::SetClockSource(nullptr);
}

void ManualClock::Advance(UINT64 ms) {
  const UINT64 target = now_.load() + ms;
  // From 1000, Advance(200) runs a timer due at 1150 with the clock at 1150 and ends at 1200;
  // overdue work does not turn the clock back.
  UiDispatcher::Get().RunDue(target, false, [this](UINT64 due) {
    if (due > now_.load()) now_.store(due);
  });
  // Work may itself call Advance and pass the target, so the later time stands.
  now_.store(std::max(now_.load(), target));
}

void ManualClock::SetWallTimeMs(INT64 wall_ms) { wall_minus_mono_.store(wall_ms - static_cast<INT64>(now_.load())); }

}  // namespace Taskline
