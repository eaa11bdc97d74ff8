/*
 * Checks two small threading and shutdown helpers: a lock that one thread may take twice while
 * others wait, and a queue of work and objects held until RunDeadQueue. A shared log records the
 * order in which queued functions run and objects are released.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/com/object.h"
#include "platform/taskline/dead_queue.h"
#include "platform/taskline/lock.h"

namespace {

TEST(TasklineLock, IsReentrantAndExcludesOtherThreads) {
  Taskline::Lock lock;
  // Deliberately not atomic: 2 threads times 20000 rounds give 40000 only if no increment is lost.
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      Taskline::AutoLock outer(lock);
      Taskline::AutoLock inner(lock);  // the same thread may take it again
      ++counter;
    }
  };
  std::thread t1(work), t2(work);
  t1.join();
  t2.join();
  EXPECT_EQ(counter, 40000);
}

struct IThing : IUnknown {
  static constexpr GUID kIid = "9C1D2E3F-0000-4000-8000-000000000001"_guid;
};
class CThing final : public com::Object<IThing> {
 public:
  explicit CThing(std::vector<std::string>* log) : log_(log) {}
  // Writing to the log on destruction makes the moment of the last release visible.
  ~CThing() override { log_->push_back("released"); }

 private:
  std::vector<std::string>* log_;
};

TEST(DeadQueue, RunsByPriorityThenOrderAddedAndReleasesObjects) {
  std::vector<std::string> log;
  // Lower numbers run first, so this entry waits for the 5 that is added after it.
  Util::Misc::AddToDeadQueue([&] { log.push_back("102 first"); }, 102);
  Util::Misc::AddToDeadQueue(
      [&] {
        log.push_back("5");
        // Added in the middle of a run, yet the same RunDeadQueue call still gets to it.
        Util::Misc::AddToDeadQueue([&] { log.push_back("added while running"); }, 200);
      },
      5);
  {
    // The local reference ends with this block, so the queue's own reference keeps the object
    // alive until the run.
    auto thing = com::Make<CThing>(&log);
    Util::Misc::AddToDeadQueue(thing.get(), 102);
  }
  Util::Misc::AddToDeadQueue(std::function<void()>{}, 1);  // nothing to run: ignored
  EXPECT_TRUE(log.empty());
  Util::Misc::RunDeadQueue();
  EXPECT_EQ(log, (std::vector<std::string>{"5", "102 first", "released", "added while running"}));
  // The queue is empty by now, so a second run adds nothing to the four entries.
  Util::Misc::RunDeadQueue();
  EXPECT_EQ(log.size(), 4u);
}

}  // namespace
