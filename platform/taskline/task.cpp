/*
 * Wraps a pair of callables as a Task, so that posting code needs no class of its own. Either may
 * be empty, and then the matching Run or Cancel does nothing.
 */
#include "platform/taskline/task.h"

namespace Taskline {
namespace {

class FunctionTask final : public Task {
 public:
  FunctionTask(std::function<void()> run, std::function<void()> cancel)
      : run_(std::move(run)), cancel_(std::move(cancel)) {}
  void Run() override {
    if (run_) run_();
  }
  void Cancel() override {
    if (cancel_) cancel_();
  }

 private:
  std::function<void()> run_;
  std::function<void()> cancel_;
};

}  // namespace

std::unique_ptr<Task> MakeTask(std::function<void()> run, std::function<void()> cancel) {
  return std::make_unique<FunctionTask>(std::move(run), std::move(cancel));
}

}  // namespace Taskline
