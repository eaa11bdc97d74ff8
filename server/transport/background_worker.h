#pragma once
// One thread beside the server's loop for work that would hold the loop up (decoding and scaling pictures, writes
// that wait for the disk). Jobs run in the order given; what each makes is handed back on the loop of the thread
// that made the worker, so that the store and the sockets are touched there only.

#include <QSocketNotifier>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace server {

class BackgroundWorker {
 public:
  /// Runs on the worker; gives what is to run afterwards on the loop (or nothing).
  using Job = std::function<std::function<void()>()>;

  BackgroundWorker();
  /// Runs every job given (the one running finishes), then what they made, here and now.
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  void Post(Job job);
  /// Waits until every job given so far has run; what they made is still handed back through the loop.
  void Wait();

 private:
  void Run();
  /// On the loop: what the jobs made, in their order.
  void HandBack();

  int wake_fd_;  // the worker tells the loop that something is to be handed back
  std::unique_ptr<QSocketNotifier> woken_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::deque<std::function<void()>> done_;
  bool running_ = false;  // a job is out of the queue and not finished
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server
