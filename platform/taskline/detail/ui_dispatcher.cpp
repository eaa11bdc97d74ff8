/*
 * Keeps timed work in a map sorted by due time and id, and runs it from Qt single-shot timers or,
 * in manual mode, from direct RunDue calls. PostAt arms a shot for the earliest item; the shot
 * ends in OnFire, which runs what is due and arms again for the rest. One mutex guards this state
 * and is released before work runs or dropped work is destroyed, since either may call back in.
 */
#include "platform/taskline/detail/ui_dispatcher.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/os/clock.h"

namespace Taskline::detail {
namespace {

// A timer longer than this is armed in steps; Qt takes an int of milliseconds.
constexpr UINT64 kMaxArmMs = 24ull * 3600 * 1000;
// A manual run that keeps finding work past this many items is looping on itself.
constexpr size_t kManualRunLimit = 10'000'000;

}  // namespace

UiDispatcher& UiDispatcher::Get() {
  // Never destroyed: timers may be erased from static destructors.
  alignas(UiDispatcher) static unsigned char storage[sizeof(UiDispatcher)];
  static UiDispatcher* instance = ::new (storage) UiDispatcher();
  return *instance;
}

UINT64 UiDispatcher::PostAt(UINT64 due, Work work) {
  UINT64 id;
  {
    std::lock_guard lock(mu_);
    id = next_id_++;
    queue_.emplace(Slot{due, id}, std::move(work));
    due_by_id_.emplace(id, due);
  }
  Arm();
  return id;
}

UINT64 UiDispatcher::Post(UINT64 delay_ms, Work work) { return PostAt(os::MonotonicMs() + delay_ms, std::move(work)); }

bool UiDispatcher::Cancel(UINT64 id) {
  Work dropped;
  {
    std::lock_guard lock(mu_);
    auto it = due_by_id_.find(id);
    if (it == due_by_id_.end()) return false;
    // The index and the queue change together under the lock, so an id found in one is in the
    // other. RunDue takes an item out of both before running it, so running work can no longer be
    // cancelled.
    auto q = queue_.find(Slot{it->second, id});
    dropped = std::move(q->second);
    queue_.erase(q);
    due_by_id_.erase(it);
  }
  return true;
}

bool UiDispatcher::HasLoop() const {
  std::lock_guard lock(mu_);
  return manual_ || QCoreApplication::instance() != nullptr;
}

void UiDispatcher::RunDue(UINT64 limit, bool bounded, const std::function<void(UINT64)>& at) {
  UINT64 last_id;
  {
    std::lock_guard lock(mu_);
    last_id = next_id_;
  }
  for (size_t runs = 0;; ++runs) {
    Work work;
    UINT64 due;
    {
      std::lock_guard lock(mu_);
      // An item past the limit ends the search. A bounded run steps over due items posted since it
      // began: with last_id 7, item 7 waits for a later run, while a due item 5 sorted behind it
      // still runs.
      auto it = std::find_if(queue_.begin(), queue_.end(),
                             [&](const auto& e) { return e.first.due > limit || !bounded || e.first.id < last_id; });
      if (it == queue_.end() || it->first.due > limit) return;
      due = it->first.due;
      work = std::move(it->second);
      due_by_id_.erase(it->first.id);
      queue_.erase(it);
    }
    if (runs == kManualRunLimit) {
      std::fprintf(stderr, "UI queue: work keeps posting itself; run stopped\n");
      return;
    }
    if (at) at(due);
    work();
  }
}

void UiDispatcher::SetManual(bool manual) {
  {
    std::lock_guard lock(mu_);
    manual_ = manual;
    // A shot that fires in manual mode returns without clearing this flag. Left set, it could make
    // Arm rely on a shot that is gone, and the queue would stand still.
    armed_ = false;
  }
  Arm();
}

void UiDispatcher::DropAll() {
  std::map<Slot, Work> dropped;
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard lock(mu_);
    dropped.swap(queue_);
    due_by_id_.clear();
    // Copied so that the hooks run after unlocking: the timer table calls in here while holding
    // its own lock, and its hook takes that lock, so running it under mu_ could deadlock.
    hooks = reset_hooks_;
  }
  dropped.clear();
  for (auto& hook : hooks) hook();
}

void UiDispatcher::AddResetHook(std::function<void()> reset) {
  std::lock_guard lock(mu_);
  reset_hooks_.push_back(std::move(reset));
}

// Real runs: a single-shot Qt timer on the application's thread for the earliest item.
// Stale shots from earlier arming find nothing due and return.
void UiDispatcher::Arm() {
  QCoreApplication* app = QCoreApplication::instance();
  UINT64 target;
  {
    std::lock_guard lock(mu_);
    if (manual_ || !app || queue_.empty()) return;
    target = queue_.begin()->first.due;
    // A shot that comes no later than the target is enough, since OnFire arms again.
    if (armed_ && armed_app_ == app && armed_due_ <= target) return;
    armed_ = true;
    armed_due_ = target;
    armed_app_ = app;
  }
  UINT64 now = os::MonotonicMs();
  // Overdue work gives 0 instead of an unsigned wrap. A timer three days off is first armed for
  // 86,400,000 ms; that shot leaves it queued and arms the next step.
  int delay = static_cast<int>(std::min(target > now ? target - now : 0, kMaxArmMs));
  auto shoot = [this, delay, target, app] {
    QTimer::singleShot(delay, Qt::PreciseTimer, app, [this, target, app] { OnFire(target, app); });
  };
  if (QThread::currentThread() == app->thread()) {
    shoot();
  } else {
    QMetaObject::invokeMethod(app, shoot, Qt::QueuedConnection);
  }
}

void UiDispatcher::OnFire(UINT64 target, const void* app) {
  {
    std::lock_guard lock(mu_);
    if (manual_) return;
    if (armed_ && armed_app_ == app && armed_due_ == target) armed_ = false;
  }
  RunDue(os::MonotonicMs(), true, nullptr);
  Arm();
}

}  // namespace Taskline::detail
