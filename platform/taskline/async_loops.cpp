#include "platform/taskline/async_loops.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/taskline/detail/pending_task.h"
#include "platform/taskline/detail/ui_dispatcher.h"

namespace Taskline {
namespace {

using detail::PendingTask;
using detail::UiDispatcher;

// Tasks on the UI thread's queue. Ids are the queue's own.
class QueueLoop final : public MessageLoop {
 public:
  void Start(std::thread::id thread) {
    std::lock_guard lock(mu_);
    running_ = true;
    thread_ = thread;
  }

  void Stop() {
    std::set<TaskId> pending;
    {
      std::lock_guard lock(mu_);
      running_ = false;
      pending.swap(pending_);
    }
    for (TaskId id : pending) UiDispatcher::Get().Cancel(id);
  }

  void DropWaiting() {
    std::set<TaskId> pending;
    {
      std::lock_guard lock(mu_);
      pending.swap(pending_);
    }
    for (TaskId id : pending) UiDispatcher::Get().Cancel(id);
  }

  bool running() const {
    std::lock_guard lock(mu_);
    return running_;
  }

  TaskId PostDelayedTask(std::unique_ptr<Task> task, INT64 delay_ms) override {
    auto pending = std::make_shared<PendingTask>(std::move(task));
    auto id = std::make_shared<TaskId>(0);
    std::lock_guard lock(mu_);
    if (!running_) return 0;
    // Posted under the lock, so that the task, which takes the lock first, knows its id.
    *id = UiDispatcher::Get().Post(static_cast<UINT64>(std::max<INT64>(delay_ms, 0)), [this, pending, id] {
      {
        std::lock_guard lock(mu_);
        pending_.erase(*id);
      }
      pending->Run();
    });
    pending_.insert(*id);
    return *id;
  }

  bool CancelTask(TaskId id) override {
    {
      std::lock_guard lock(mu_);
      if (!pending_.erase(id)) return false;
    }
    return UiDispatcher::Get().Cancel(id);
  }

  bool BelongsToCurrentThread() const override {
    std::lock_guard lock(mu_);
    return thread_ == std::this_thread::get_id();
  }

 private:
  mutable std::mutex mu_;
  bool running_ = false;
  std::thread::id thread_;
  std::set<TaskId> pending_;
};

// A worker thread of its own.
class ThreadLoop final : public MessageLoop {
 public:
  void Start() {
    std::lock_guard lock(mu_);
    if (worker_.joinable()) return;
    stopping_ = false;
    worker_ = std::thread([this] { Work(); });
  }

  void Stop() {
    std::map<Slot, std::shared_ptr<PendingTask>> dropped;
    std::thread worker;
    {
      std::lock_guard lock(mu_);
      stopping_ = true;
      worker.swap(worker_);
    }
    wake_.notify_all();
    if (worker.joinable()) worker.join();
    std::lock_guard lock(mu_);
    dropped.swap(queue_);
  }

  // Destroyed outside the lock: a task's captures may post again.
  void DropWaiting() {
    std::map<Slot, std::shared_ptr<PendingTask>> dropped;
    std::lock_guard lock(mu_);
    dropped.swap(queue_);
  }

  TaskId PostDelayedTask(std::unique_ptr<Task> task, INT64 delay_ms) override {
    auto pending = std::make_shared<PendingTask>(std::move(task));
    TaskId id;
    {
      std::lock_guard lock(mu_);
      if (!worker_.joinable() || stopping_) return 0;
      id = next_id_++;
      queue_.emplace(Slot{Clock::now() + std::chrono::milliseconds(std::max<INT64>(delay_ms, 0)), id},
                     std::move(pending));
    }
    wake_.notify_all();
    return id;
  }

  bool CancelTask(TaskId id) override {
    std::shared_ptr<PendingTask> dropped;
    std::lock_guard lock(mu_);
    auto it = std::find_if(queue_.begin(), queue_.end(), [id](const auto& e) { return e.first.id == id; });
    if (it == queue_.end()) return false;
    dropped = std::move(it->second);
    queue_.erase(it);
    return true;
  }

  bool BelongsToCurrentThread() const override {
    std::lock_guard lock(mu_);
    return worker_.get_id() == std::this_thread::get_id();
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Slot {
    Clock::time_point due;
    TaskId id;
    friend bool operator<(const Slot& a, const Slot& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; }
  };

  void Work() {
    std::unique_lock lock(mu_);
    while (!stopping_) {
      if (queue_.empty()) {
        wake_.wait(lock);
        continue;
      }
      auto first = queue_.begin();
      if (first->first.due > Clock::now()) {
        wake_.wait_until(lock, first->first.due);
        continue;
      }
      std::shared_ptr<PendingTask> task = std::move(first->second);
      queue_.erase(first);
      lock.unlock();
      task->Run();
      task.reset();
      lock.lock();
    }
  }

  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::map<Slot, std::shared_ptr<PendingTask>> queue_;
  std::thread worker_;
  bool stopping_ = false;
  TaskId next_id_ = 1;
};

struct Loops {
  std::mutex mu;
  bool started = false;
  LogicThread logic_mode = LogicThread::kOwnThread;
  QueueLoop main;
  QueueLoop logic_on_main;
  ThreadLoop logic_thread;
};

// Never destroyed: loop pointers stay valid to the very end of the process.
Loops& TheLoops() {
  alignas(Loops) static unsigned char storage[sizeof(Loops)];
  static Loops* loops = ::new (storage) Loops();
  return *loops;
}

}  // namespace

void InitAsyncLoops(LogicThread logic) {
  Loops& l = TheLoops();
  std::lock_guard lock(l.mu);
  if (l.started) return;
  l.started = true;
  l.logic_mode = logic;
  l.main.Start(std::this_thread::get_id());
  if (logic == LogicThread::kOwnThread) {
    l.logic_thread.Start();
  } else {
    l.logic_on_main.Start(std::this_thread::get_id());
  }
}

void ShutdownAsyncLoops() {
  Loops& l = TheLoops();
  std::lock_guard lock(l.mu);
  if (!l.started) return;
  l.started = false;
  l.logic_thread.Stop();
  l.logic_on_main.Stop();
  l.main.Stop();
}

void DropWaitingTasks() {
  Loops& l = TheLoops();
  {
    std::lock_guard lock(l.mu);
    if (!l.started) return;
  }
  // Without the loops' lock: a dropped task's captures may ask for the loops as they go.
  l.logic_thread.DropWaiting();
  l.logic_on_main.DropWaiting();
  l.main.DropWaiting();
}

}  // namespace Taskline

namespace Util::Misc {

BOOL IsInitAsyncMsgLoop() {
  Taskline::Loops& l = Taskline::TheLoops();
  std::lock_guard lock(l.mu);
  return l.started ? TRUE : FALSE;
}

Taskline::MessageLoop* GetMainThreadLoop() {
  Taskline::Loops& l = Taskline::TheLoops();
  std::lock_guard lock(l.mu);
  return l.started ? &l.main : nullptr;
}

Taskline::MessageLoop* GetLogicThreadLoop() {
  Taskline::Loops& l = Taskline::TheLoops();
  std::lock_guard lock(l.mu);
  if (!l.started) return nullptr;
  if (l.logic_mode == Taskline::LogicThread::kOwnThread) return &l.logic_thread;
  return &l.logic_on_main;
}

}  // namespace Util::Misc
