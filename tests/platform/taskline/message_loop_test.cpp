/*
 * Tests the main and logic loops from start to shutdown: posting, delays, cancelling, weak
 * references and handing work between threads. Most tests use ManualClock, where nothing runs
 * until RunPending or Advance is called, so order and ticks are exact. Tests with a logic thread
 * of its own use promises to line the two threads up. The last one runs on the real Qt event loop.
 */
#include "platform/taskline/message_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/taskline/async_loops.h"
#include "platform/taskline/manual_clock.h"
#include "platform/taskline/weak_ptr.h"
#include "support/ui/app.h"

namespace {

using Taskline::LogicThread;
using Taskline::MakeTask;
using Taskline::ManualClock;
using Taskline::ScopedAsyncLoops;

TEST(AsyncLoops, AreMissingUntilTheHostStartsThem) {
  EXPECT_FALSE(Util::Misc::IsInitAsyncMsgLoop());
  EXPECT_EQ(Util::Misc::GetMainThreadLoop(), nullptr);
  EXPECT_EQ(Util::Misc::GetLogicThreadLoop(), nullptr);
  {
    ScopedAsyncLoops loops;
    EXPECT_TRUE(Util::Misc::IsInitAsyncMsgLoop());
    ASSERT_NE(Util::Misc::GetMainThreadLoop(), nullptr);
    EXPECT_TRUE(Util::Misc::GetMainThreadLoop()->BelongsToCurrentThread());
    EXPECT_FALSE(Util::Misc::GetLogicThreadLoop()->BelongsToCurrentThread());
  }
  EXPECT_FALSE(Util::Misc::IsInitAsyncMsgLoop());
}

// The clock is declared before the loops, so it exists when they start and is still there when
// they stop.
class MainLoopTest : public testing::Test {
 protected:
  Taskline::MessageLoop& loop() { return *Util::Misc::GetMainThreadLoop(); }
  // The tick is read when the returned function runs, not when it is made, so an entry shows when
  // the task really ran.
  auto Note(std::string what) {
    return [this, what] { log_.push_back(what + "@" + std::to_string(GetTickCount())); };
  }

  ManualClock clock_{ManualClock::kDefaultWallMs, 1000};
  ScopedAsyncLoops loops_{LogicThread::kOnMainLoop};
  std::vector<std::string> log_;
};

TEST_F(MainLoopTest, TasksRunLaterInPostOrderAndDelayedOnesAtTheirTime) {
  loop().PostDelayedTask(Note("late"), 500);
  loop().PostTask(Note("a"));
  loop().PostTask(Note("b"));
  // A negative delay counts as none: the task runs in this turn, behind the ones posted before it.
  loop().PostDelayedTask(Note("negative"), -5);
  EXPECT_TRUE(log_.empty());
  clock_.RunPending();
  EXPECT_EQ(log_, (std::vector<std::string>{"a@1000", "b@1000", "negative@1000"}));
  clock_.Advance(600);
  // The clock ends at 1600, but the task saw 1500: Advance stops at each due time on its way.
  EXPECT_EQ(log_.back(), "late@1500");
}

TEST_F(MainLoopTest, ACancelledTaskHearsCancelAndNeverRuns) {
  Taskline::TaskId id = loop().PostDelayedTask(MakeTask(Note("run"), Note("cancel")), 100);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(loop().CancelTask(id));
  // An id can be cancelled once. The single log entry below also shows that the cancel function is
  // not called twice.
  EXPECT_FALSE(loop().CancelTask(id));
  clock_.Advance(200);
  EXPECT_EQ(log_, std::vector<std::string>{"cancel@1000"});
}

TEST_F(MainLoopTest, ARunTaskCannotBeCancelledAfterwards) {
  Taskline::TaskId id = loop().PostTask(MakeTask(Note("run"), Note("cancel")));
  clock_.RunPending();
  EXPECT_FALSE(loop().CancelTask(id));
  EXPECT_EQ(log_, std::vector<std::string>{"run@1000"});
}

TEST_F(MainLoopTest, StoppingTheLoopsCancelsWhatDidNotRunAndRefusesMore) {
  // Fetched before the shutdown, because loop() dereferences what GetMainThreadLoop returns, and
  // that is null without running loops.
  Taskline::MessageLoop* main = &loop();
  main->PostDelayedTask(MakeTask(Note("run"), Note("cancel")), 10);
  Taskline::ShutdownAsyncLoops();
  EXPECT_EQ(log_, std::vector<std::string>{"cancel@1000"});
  // A stopped loop answers with id 0 and still calls the task's cancel function, so whoever posted
  // it learns that it will not run.
  EXPECT_EQ(main->PostTask(MakeTask(Note("run2"), Note("cancel2"))), 0u);
  clock_.Advance(100);
  EXPECT_EQ(log_, (std::vector<std::string>{"cancel@1000", "cancel2@1000"}));
}

TEST_F(MainLoopTest, ATaskMayPostMoreThatRunInTheSameTurn) {
  loop().PostTask([&] {
    log_.push_back("outer");
    loop().PostTask([&] { log_.push_back("inner"); });
  });
  clock_.RunPending();
  EXPECT_EQ(log_, (std::vector<std::string>{"outer", "inner"}));
}

// The owner of weak references, as a page or manager holds its factory.
class Owner {
 public:
  void Update() { ++updates; }
  int updates = 0;
  // Declared last and so destroyed first: weak references go dead before the other members do.
  Taskline::WeakPtrFactory<Owner> weak{this};
};

TEST_F(MainLoopTest, ATaskReachesItsOwnerOnlyThroughALiveWeakReference) {
  auto owner = std::make_unique<Owner>();
  auto post = [&] {
    // The task holds the weak reference by value and asks it again when it runs, since the owner
    // may be gone by then.
    loop().PostTask([weak = owner->weak.GetWeakPtr()] {
      if (Owner* o = weak.get()) o->Update();
    });
  };
  post();
  clock_.RunPending();
  EXPECT_EQ(owner->updates, 1);

  post();
  // The task is already queued at this point. It still runs but finds null, so the count stays at
  // 1.
  owner->weak.InvalidateWeakPtrs();
  clock_.RunPending();
  EXPECT_EQ(owner->updates, 1);

  post();  // references made after invalidation are valid again
  Taskline::WeakPtr<Owner> kept = owner->weak.GetWeakPtr();
  // Destroying the owner with a task in the queue is the case that matters: a raw pointer in that
  // task would dangle.
  owner.reset();
  clock_.RunPending();
  EXPECT_EQ(kept.get(), nullptr);
}

TEST(LogicThreadLoop, RunsOffTheMainThreadAndHandsResultsBack) {
  ManualClock clock;
  ScopedAsyncLoops loops(LogicThread::kOwnThread);
  Taskline::MessageLoop* logic = Util::Misc::GetLogicThreadLoop();
  Taskline::MessageLoop* main = Util::Misc::GetMainThreadLoop();
  std::thread::id main_thread = std::this_thread::get_id();
  std::thread::id worker, follow_up;
  std::promise<void> handed_back;
  logic->PostTask([&] {
    worker = std::this_thread::get_id();
    EXPECT_TRUE(logic->BelongsToCurrentThread());
    main->PostTask([&] { follow_up = std::this_thread::get_id(); });
    // Set after worker is written and the follow-up is posted, so both are visible to the test
    // once the wait returns.
    handed_back.set_value();
  });
  handed_back.get_future().wait();
  EXPECT_NE(worker, main_thread);
  // No race here: follow_up is written by the main loop, and this thread has not given it a turn
  // yet.
  EXPECT_EQ(follow_up, std::thread::id());  // waits for the main loop's turn
  clock.RunPending();
  EXPECT_EQ(follow_up, main_thread);
}

TEST(LogicThreadLoop, StoppingCancelsQueuedTasksAndFinishesTheRunningOne) {
  bool finished = false;
  bool cancelled = false;
  std::promise<void> started;
  std::promise<void> release;
  {
    ScopedAsyncLoops loops(LogicThread::kOwnThread);
    Taskline::MessageLoop* logic = Util::Misc::GetLogicThreadLoop();
    logic->PostTask([&] {
      started.set_value();
      release.get_future().wait();
      finished = true;
    });
    // A minute away, so it is certain to be still waiting when the block ends and the loops stop.
    logic->PostDelayedTask(MakeTask([] { FAIL() << "ran after stop"; }, [&] { cancelled = true; }), 60'000);
    // Makes sure the first task is really running before the loops stop. Otherwise it could be
    // cancelled while still queued.
    started.get_future().wait();
    release.set_value();
  }
  // Leaving the block has to wait for the running task, or this read would come too early.
  EXPECT_TRUE(finished);
  EXPECT_TRUE(cancelled);
}

TEST(WithoutLoops, CallersDoTheWorkAtOnce) {
  // The contract the callers follow: no loop, no deferral.
  bool ran = false;
  auto task = MakeTask([&] { ran = true; });
  // The same check callers make before they defer. With no loops started, the work runs in place.
  if (Util::Misc::IsInitAsyncMsgLoop() && Util::Misc::GetMainThreadLoop()) {
    Util::Misc::GetMainThreadLoop()->PostTask(std::move(task));
  } else {
    task->Run();
  }
  EXPECT_TRUE(ran);
}

}  // namespace

namespace {

TEST(AsyncLoopsOnQt, WorkPostedFromTheLogicThreadWakesTheApplicationLoop) {
  // The program's one application: a second one made beside it breaks the first one's end.
  ui::EnsureApp();
  // No manual clock here, so real time and the Qt loop drive the tasks.
  Taskline::ScopedAsyncLoops loops;
  std::thread::id ran_on;
  Util::Misc::GetLogicThreadLoop()->PostTask([&] {
    // By the time this is posted the main thread may be asleep in exec(), so a post from another
    // thread has to wake it.
    Util::Misc::GetMainThreadLoop()->PostDelayedTask(
        [&] {
          ran_on = std::this_thread::get_id();
          QCoreApplication::exit(0);
        },
        5);
  });
  QObject test;  // a bound on a broken loop, gone with the test
  QTimer::singleShot(5000, &test, [] { QCoreApplication::exit(1); });
  // The exit code tells the two ends apart: 0 comes from the posted task, 1 from the five-second
  // bound.
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

}  // namespace
