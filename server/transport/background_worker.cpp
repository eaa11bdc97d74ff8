/*
 * Runs posted jobs one at a time on a thread and passes their follow-ups to the owner's event loop
 * through an eventfd. The mutex guards both queues and the two flags; jobs and follow-ups run
 * without it, so either may call Post.
 */
#include "server/transport/background_worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace server {

// `thread_` is declared last, so the other members are ready before Run starts.
BackgroundWorker::BackgroundWorker()
    : wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      woken_(std::make_unique<QSocketNotifier>(wake_fd_, QSocketNotifier::Read)),
      thread_([this] { Run(); }) {
  QObject::connect(woken_.get(), &QSocketNotifier::activated, [this] { HandBack(); });
}

BackgroundWorker::~BackgroundWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // The notifier goes before the descriptor it watches is closed. With the thread joined, HandBack
  // then collects the remaining follow-ups.
  woken_.reset();
  HandBack();
  close(wake_fd_);
}

void BackgroundWorker::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void BackgroundWorker::Wait() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, as the last job may still be running. Calling this from a job
  // would block forever.
  changed_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void BackgroundWorker::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing is left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    lock.unlock();
    std::function<void()> after = job();
    // Frees what the job captured while unlocked and before Wait can return.
    job = nullptr;
    lock.lock();
    running_ = false;
    if (after) {
      done_.push_back(std::move(after));
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t wrote = write(wake_fd_, &one, sizeof one);
    }
    changed_.notify_all();
  }
}

void BackgroundWorker::HandBack() {
  uint64_t count = 0;
  // Resets the counter before the queue is taken, so a later result wakes the loop again.
  [[maybe_unused]] const ssize_t got = read(wake_fd_, &count, sizeof count);
  std::deque<std::function<void()>> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(done_);
  }
  for (const std::function<void()>& after : done) after();
}

}  // namespace server
