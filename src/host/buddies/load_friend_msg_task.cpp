/*
 * Run gives the follow-up away to the loop in back_; whatever then_ still holds at a Cancel call
 * or at destruction is cancelled and freed.
 */
#include "host/buddies/load_friend_msg_task.h"

namespace host {

LoadFriendMsgTask::LoadFriendMsgTask(std::function<long()> load, Taskline::MessageLoop* back,
                                     std::unique_ptr<Taskline::Task> then)
    : load_(std::move(load)), back_(back), then_(std::move(then)) {}

LoadFriendMsgTask::~LoadFriendMsgTask() { Cancel(); }

void LoadFriendMsgTask::Run() {
  // The loader's result is dropped, so the follow-up is posted even after a failed load.
  if (load_) load_();
  if (back_ && then_) back_->PostTask(std::move(then_));
}

void LoadFriendMsgTask::Cancel() {
  if (then_) {
    then_->Cancel();
    then_.reset();
  }
}

}  // namespace host
