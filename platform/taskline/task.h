#pragma once
// A unit of work for a message loop. The loop owns it from the post on and calls
// exactly one of Run and Cancel: Cancel when the task is cancelled or its loop stops
// before it ran.

#include <functional>
#include <memory>

#include "platform/corekit/export.h"

namespace Taskline {

class Task {
 public:
  virtual ~Task() = default;
  virtual void Run() = 0;
  virtual void Cancel() {}
};

/// A task that calls `run`, and `cancel` (when given) in place of it when dropped.
COREKIT_EXPORT std::unique_ptr<Task> MakeTask(std::function<void()> run, std::function<void()> cancel = {});

}  // namespace Taskline
