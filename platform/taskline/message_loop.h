#pragma once
// A message loop: tasks posted from any thread run on the loop's own thread, in
// post order for equal due times.

#include <functional>
#include <memory>

#include "platform/com/types.h"
#include "platform/taskline/task.h"

namespace Taskline {

/// Names a posted task; 0 means "not posted".
using TaskId = UINT64;

class MessageLoop {
 public:
  virtual ~MessageLoop() = default;

  /// Runs `task` soon. 0 when the loop is stopped; the task has then been cancelled.
  TaskId PostTask(std::unique_ptr<Task> task) { return PostDelayedTask(std::move(task), 0); }
  /// Runs `task` after `delay_ms` milliseconds (negative counts as 0).
  virtual TaskId PostDelayedTask(std::unique_ptr<Task> task, INT64 delay_ms) = 0;

  TaskId PostTask(std::function<void()> run) { return PostTask(MakeTask(std::move(run))); }
  TaskId PostDelayedTask(std::function<void()> run, INT64 delay_ms) {
    return PostDelayedTask(MakeTask(std::move(run)), delay_ms);
  }

  /// Drops a task that has not started; it hears Cancel. False when it ran, is
  /// running or is unknown.
  virtual bool CancelTask(TaskId id) = 0;

  /// True on the thread that runs this loop's tasks.
  virtual bool BelongsToCurrentThread() const = 0;
};

}  // namespace Taskline
