#pragma once
// The one queue of work for the UI thread: timers, deferred calls and main-loop
// tasks. A Qt application's event loop runs it in real runs, a ManualClock in tests.
// Internal to the platform library.

#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/com/types.h"

namespace Taskline::detail {

using Work = std::function<void()>;

class UiDispatcher {
 public:
  static UiDispatcher& Get();

  /// Queues `work` for the monotonic time `due` (ms); any thread. Returns an id, never 0.
  UINT64 PostAt(UINT64 due, Work work);
  UINT64 Post(UINT64 delay_ms, Work work);
  /// Removes queued work; false when it is running, has run or never was. The work is
  /// destroyed outside the queue's lock.
  bool Cancel(UINT64 id);
  /// True when something will run the queue: a manual clock or a Qt application.
  bool HasLoop() const;

  /// Runs work due at or before `limit` in (due, post) order. `at` is told each item's
  /// due time first. Only work already queued when `bounded` started runs, so a task
  /// that re-posts itself cannot starve the event loop.
  void RunDue(UINT64 limit, bool bounded, const std::function<void(UINT64)>& at);

  /// The manual clock takes over (or gives back) the running of the queue.
  void SetManual(bool manual);
  /// Drops every queued item (destroying its work) and tells the tables built on the
  /// queue to forget what they had queued.
  void DropAll();
  /// `reset` runs on every DropAll, outside the queue's lock.
  void AddResetHook(std::function<void()> reset);

 private:
  struct Slot {
    UINT64 due;
    UINT64 id;
    friend bool operator<(const Slot& a, const Slot& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; }
  };

  void Arm();
  void OnFire(UINT64 target, const void* app);

  mutable std::mutex mu_;
  std::map<Slot, Work> queue_;
  std::unordered_map<UINT64, UINT64> due_by_id_;
  std::vector<std::function<void()>> reset_hooks_;
  UINT64 next_id_ = 1;
  bool manual_ = false;
  bool armed_ = false;
  UINT64 armed_due_ = 0;
  const void* armed_app_ = nullptr;
};

}  // namespace Taskline::detail
