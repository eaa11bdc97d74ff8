#pragma once
// Loads the buddies' message file on the logic thread, then hands the follow-up
// to the main thread. The follow-up is cancelled with the task when it never runs.

#include <functional>
#include <memory>

#include "platform/taskline/message_loop.h"
#include "platform/taskline/task.h"

namespace host {

class LoadFriendMsgTask final : public Taskline::Task {
 public:
  LoadFriendMsgTask(std::function<long()> load, Taskline::MessageLoop* back, std::unique_ptr<Taskline::Task> then);
  ~LoadFriendMsgTask() override;

  void Run() override;
  void Cancel() override;

 private:
  std::function<long()> load_;
  Taskline::MessageLoop* back_;
  std::unique_ptr<Taskline::Task> then_;
};

}  // namespace host
