/*
 * Holds clean-ups in one process-wide map, sorted by priority and then by a running number, and
 * works it off from the front. The mutex guards the map and the counter but is free while a
 * clean-up runs, so a clean-up can add others.
 */
#include "platform/taskline/dead_queue.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/com/com_ptr.h"

namespace Util::Misc {
namespace {

struct DeadQueue {
  std::mutex mu;
  // (priority, order added) -> clean-up
  std::map<std::pair<DWORD, UINT64>, std::function<void()>> entries;
  UINT64 next = 0;
};

DeadQueue& Queue() {
  alignas(DeadQueue) static unsigned char storage[sizeof(DeadQueue)];
  static DeadQueue* queue = ::new (storage) DeadQueue();
  return *queue;
}

}  // namespace

void AddToDeadQueue(std::function<void()> cleanup, DWORD priority) {
  if (!cleanup) return;
  DeadQueue& q = Queue();
  std::lock_guard lock(q.mu);
  // Priorities 5, 1, 5 added in that order give the keys (5,0), (1,1), (5,2): the second runs
  // first, then the first, then the third.
  q.entries.emplace(std::pair{priority, q.next++}, std::move(cleanup));
}

void AddToDeadQueue(IUnknown* object, DWORD priority) {
  if (!object) return;
  AddToDeadQueue([held = ComPtr<IUnknown>(object)]() mutable { held.Reset(); }, priority);
}

void RunDeadQueue() {
  DeadQueue& q = Queue();
  for (;;) {
    std::function<void()> cleanup;
    {
      std::lock_guard lock(q.mu);
      if (q.entries.empty()) return;
      auto first = q.entries.begin();
      cleanup = std::move(first->second);
      q.entries.erase(first);
    }
    cleanup();
  }
}

}  // namespace Util::Misc
