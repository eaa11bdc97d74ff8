#pragma once
// A posted task as the loops hold it: exactly one of Run and Cancel reaches the task,
// Cancel when it is dropped without running.

#include <memory>

#include "platform/taskline/task.h"

namespace Taskline::detail {

class PendingTask {
 public:
  explicit PendingTask(std::unique_ptr<Task> task) : task_(std::move(task)) {}
  ~PendingTask() {
    if (task_) task_->Cancel();
  }
  PendingTask(const PendingTask&) = delete;
  PendingTask& operator=(const PendingTask&) = delete;

  void Run() {
    // Released before running, so that a task that ends its loop is not cancelled too.
    std::unique_ptr<Task> task = std::move(task_);
    if (task) task->Run();
  }

 private:
  std::unique_ptr<Task> task_;
};

}  // namespace Taskline::detail
