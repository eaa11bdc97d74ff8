/*
 * Covers MVTimer's timeouts, intervals and asynchronous calls, which are told apart by the pair of
 * callback and id. A Recorder notes the calls it receives with their tick, and a ManualClock
 * starting at 1000 makes those ticks exact. CallbackSink is tested as the owner that ends its
 * timers with itself. The closing tests cover a process without an application, through a child
 * process if need be, and the real Qt loop.
 */
#include "platform/taskline/mv_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/object.h"
#include "platform/taskline/callback_sink.h"
#include "platform/taskline/manual_clock.h"
#include "support/child_mode.h"
#include "support/ui/app.h"

namespace {

// Notes each call with the tick at which it came.
class Recorder final : public com::Object<IMVTimerCallback, IMVAsyncCallback> {
 public:
  // The async flag tells the two callback interfaces apart, since the same id may be used with
  // both.
  struct Call {
    DWORD id;
    DWORD tick;
    bool async;
    friend bool operator==(const Call&, const Call&) = default;
  };

  HRESULT OnTimer(DWORD id) override {
    calls.push_back({id, GetTickCount(), false});
    // Runs after the call is recorded, so a hook that erases timers or ends the loop does not lose
    // the entry.
    if (on_call) on_call(id);
    return S_OK;
  }
  HRESULT OnAsyncCallback(DWORD id) override {
    calls.push_back({id, GetTickCount(), true});
    if (on_call) on_call(id);
    return S_OK;
  }

  std::vector<DWORD> Ids() const {
    std::vector<DWORD> ids;
    for (const Call& c : calls) ids.push_back(c.id);
    return ids;
  }

  std::vector<Call> calls;
  std::function<void(DWORD)> on_call;
};

class MVTimerTest : public testing::Test {
 protected:
  Taskline::ManualClock clock_{Taskline::ManualClock::kDefaultWallMs, 1000};
  ComPtr<Recorder> a_ = com::Make<Recorder>();
  ComPtr<Recorder> b_ = com::Make<Recorder>();
};

TEST_F(MVTimerTest, TimeoutFiresOnceAtItsDueTime) {
  ASSERT_EQ(MVTimer::SetTimeout(200, a_.get(), 7), S_OK);
  clock_.Advance(199);
  EXPECT_TRUE(a_->calls.empty());
  // Moves the clock on to 2199, but the callback must see 1200, its own due time, and come only
  // once.
  clock_.Advance(1000);
  EXPECT_EQ(a_->calls, (std::vector<Recorder::Call>{{7, 1200, false}}));
}

TEST_F(MVTimerTest, ZeroTimeoutWaitsForTheLoop) {
  MVTimer::SetTimeout(0, a_.get(), 1);
  // Even with no delay the callback is not entered from inside SetTimeout, so callers need not
  // expect re-entry.
  EXPECT_TRUE(a_->calls.empty());
  clock_.RunPending();
  EXPECT_EQ(a_->Ids(), std::vector<DWORD>{1});
}

TEST_F(MVTimerTest, IntervalRepeatsAtEachPeriodUntilErased) {
  MVTimer::SetInterval(100, a_.get(), 3);
  clock_.Advance(350);
  // 350 ms hold the periods ending at 1100, 1200 and 1300. The next would be due at 1400.
  ASSERT_EQ(a_->calls.size(), 3u);
  EXPECT_EQ(a_->calls[0].tick, 1100u);
  EXPECT_EQ(a_->calls[2].tick, 1300u);
  EXPECT_EQ(MVTimer::EraseTimerCallback(a_.get(), 3), S_OK);
  clock_.Advance(1000);
  EXPECT_EQ(a_->calls.size(), 3u);
  // Nothing is left to erase, which is reported as S_FALSE and not as an error.
  EXPECT_EQ(MVTimer::EraseTimerCallback(a_.get(), 3), S_FALSE);
}

TEST_F(MVTimerTest, SettingAnIdAgainReArmsIt) {
  MVTimer::SetTimeout(200, a_.get(), 1);
  clock_.Advance(150);
  // Replaces the timer due at 1200 with one due at 1150 + 200 = 1350. The next step stops at 1349,
  // one tick short.
  MVTimer::SetTimeout(200, a_.get(), 1);  // a burst of arming fires once, after the last
  clock_.Advance(199);
  EXPECT_TRUE(a_->calls.empty());
  clock_.Advance(1);
  EXPECT_EQ(a_->calls, (std::vector<Recorder::Call>{{1, 1350, false}}));
  clock_.Advance(1000);
  EXPECT_EQ(a_->calls.size(), 1u);
}

TEST_F(MVTimerTest, IdZeroErasesEveryTimerOfOneCallbackOnly) {
  // Zero is a usable id for setting a timer, but for erasing it means all ids of that callback.
  MVTimer::SetTimeout(10, a_.get(), 0);
  MVTimer::SetTimeout(10, a_.get(), 5);
  MVTimer::SetInterval(10, a_.get(), 0xFFFFFFFF);
  MVTimer::SetTimeout(10, b_.get(), 5);
  EXPECT_EQ(MVTimer::EraseTimerCallback(a_.get(), 0), S_OK);
  clock_.Advance(100);
  EXPECT_TRUE(a_->calls.empty());
  EXPECT_EQ(b_->Ids(), std::vector<DWORD>{5});
}

TEST_F(MVTimerTest, TimersDueTogetherFireInTheOrderSet) {
  MVTimer::SetTimeout(50, a_.get(), 2);
  MVTimer::SetTimeout(50, a_.get(), 1);
  MVTimer::SetTimeout(20, a_.get(), 3);
  clock_.Advance(50);
  // Due time decides first, so 3 at 20 ms leads. The two at 50 ms keep the order they were set in,
  // not the order of their ids.
  EXPECT_EQ(a_->Ids(), (std::vector<DWORD>{3, 2, 1}));
}

TEST_F(MVTimerTest, CallbackMayEraseItselfAndOthersDueAtTheSameTime) {
  a_->on_call = [&](DWORD id) {
    MVTimer::EraseTimerCallback(a_.get(), 0);
    // The timer of b_ is due at this very tick but comes second, so erasing it here must still
    // stop it.
    MVTimer::EraseTimerCallback(b_.get(), 9);
  };
  MVTimer::SetInterval(10, a_.get(), 1);
  MVTimer::SetTimeout(10, b_.get(), 9);
  clock_.Advance(100);
  EXPECT_EQ(a_->Ids(), std::vector<DWORD>{1});
  EXPECT_TRUE(b_->calls.empty());
}

TEST_F(MVTimerTest, CallbackMaySetATimerFromInsideRelativeToItsOwnTime) {
  a_->on_call = [&](DWORD id) {
    if (id == 1) MVTimer::SetTimeout(30, a_.get(), 2);
  };
  MVTimer::SetTimeout(10, a_.get(), 1);
  clock_.Advance(1000);
  // The second timer counts from the tick of the first callback, 1010 + 30 = 1040, and not from
  // the end of the Advance at 2000.
  EXPECT_EQ(a_->calls, (std::vector<Recorder::Call>{{1, 1010, false}, {2, 1040, false}}));
}

TEST_F(MVTimerTest, ArmedTimerHoldsItsCallbackAndErasingLetsGo) {
  bool gone = false;
  struct Watched final : com::Object<IMVTimerCallback> {
    explicit Watched(bool* g) : gone(g) {}
    ~Watched() override { *gone = true; }
    HRESULT OnTimer(DWORD) override { return S_OK; }
    bool* gone;
  };
  IMVTimerCallback* raw = nullptr;
  {
    auto w = com::Make<Watched>(&gone);
    // A plain pointer holds no reference, so after the block the armed timer alone keeps the
    // object alive.
    raw = w.get();
    MVTimer::SetTimeout(10, raw, 1);
  }
  EXPECT_FALSE(gone);
  // Drops the last reference, so raw must not be used after this line.
  MVTimer::EraseTimerCallback(raw, 0);
  EXPECT_TRUE(gone);
}

TEST_F(MVTimerTest, NullCallbacksAreRejected) {
  EXPECT_EQ(MVTimer::SetTimeout(1, nullptr, 1), E_POINTER);
  EXPECT_EQ(MVTimer::SetInterval(1, nullptr, 1), E_POINTER);
  EXPECT_EQ(MVTimer::EraseTimerCallback(nullptr, 0), E_POINTER);
  EXPECT_EQ(MVTimer::SetAsyncCallback(nullptr, 0), E_POINTER);
}

TEST_F(MVTimerTest, AsyncCallRunsOnTheNextTurnOnceAndCanBeErased) {
  ASSERT_EQ(MVTimer::SetAsyncCallback(a_.get(), 4), S_OK);
  // The same pair is already waiting, so it is not queued twice: the callback later gets id 4
  // once.
  EXPECT_EQ(MVTimer::SetAsyncCallback(a_.get(), 4), S_FALSE);
  MVTimer::SetAsyncCallback(a_.get(), 5);
  MVTimer::SetAsyncCallback(b_.get(), 6);
  EXPECT_TRUE(a_->calls.empty());
  EXPECT_EQ(MVTimer::EraseAsyncCallback(a_.get(), 5), S_OK);
  clock_.RunPending();
  EXPECT_EQ(a_->calls, (std::vector<Recorder::Call>{{4, 1000, true}}));
  EXPECT_EQ(b_->Ids(), std::vector<DWORD>{6});
  // Once run, the pair may be posted again.
  EXPECT_EQ(MVTimer::SetAsyncCallback(a_.get(), 4), S_OK);
  clock_.RunPending();
  EXPECT_EQ(a_->calls.size(), 2u);
}

TEST_F(MVTimerTest, CallbackSinkEndsItsTimersWithItself) {
  std::vector<DWORD> fired;
  {
    // The first handler takes timers and the second takes posted calls, marked by adding 100.
    // Post(2) thus shows up as 102, ahead of the timer that is due 10 ms later.
    MVTimer::CallbackSink sink([&](DWORD id) { fired.push_back(id); }, [&](DWORD id) { fired.push_back(100 + id); });
    sink.SetTimeout(10, 1);
    sink.Post(2);
    clock_.Advance(10);
    EXPECT_EQ(fired, (std::vector<DWORD>{102, 1}));
    // Both of these are still pending when the sink goes out of scope, and neither may reach a
    // handler afterwards.
    sink.SetInterval(10, 3);
    sink.Post(4);
  }
  clock_.Advance(100);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(MVTimerTest, CallbackSinkMayResetItselfFromItsHandler) {
  int calls = 0;
  // Declared before it is filled, because the handler captures the variable by reference and uses
  // it while running.
  std::unique_ptr<MVTimer::CallbackSink> sink;
  sink = std::make_unique<MVTimer::CallbackSink>([&](DWORD) {
    ++calls;
    sink->Reset();
  });
  sink->SetInterval(5, 1);
  clock_.Advance(50);
  // Fifty milliseconds would hold ten periods, but the reset in the first call ends the interval.
  EXPECT_EQ(calls, 1);
}

// Without an application there is no loop to run an asynchronous call on.
int AsyncCallWithoutApplication() {
  auto a = com::Make<Recorder>();
  // Returns 0 for the expected refusal, so the result can serve as a process exit code.
  return MVTimer::SetAsyncCallback(a.get(), 1) == E_FAIL ? 0 : 1;
}
// The name must match the one given to RunAsChild below.
const support::ChildMode kWithoutApplication("timer_without_application", &AsyncCallWithoutApplication);

TEST(MVTimerWithoutLoop, AsyncCallIsRefusedSoTheCallerRunsTheWork) {
  if (!QCoreApplication::instance()) {
    EXPECT_EQ(AsyncCallWithoutApplication(), 0);
    return;
  }
  // Run with the window tests in one program, the application they made is still up: a child of
  // this program, which makes none, answers instead.
  EXPECT_EQ(support::RunAsChild("timer_without_application"), 0);
}

TEST(MVTimerOnQtLoop, TimersRunFromTheApplicationsEventLoop) {
  // The program's one application: a second one made beside it breaks the first one's end.
  ui::EnsureApp();
  auto a = com::Make<Recorder>();
  int ticks = 0;
  a->on_call = [&](DWORD id) {
    // The id is tested first, so ticks counts the interval's calls alone. At the third one the
    // interval erases itself and a zero timeout with id 9 ends the loop.
    if (id == 2 && ++ticks == 3) {
      MVTimer::EraseTimerCallback(a.get(), 2);
      MVTimer::SetTimeout(0, a.get(), 9);
    }
    if (id == 9) QCoreApplication::exit(0);
  };
  EXPECT_EQ(MVTimer::SetAsyncCallback(a.get(), 1), S_OK);
  MVTimer::SetInterval(5, a.get(), 2);
  QObject test;  // a bound on a broken loop, gone with the test
  QTimer::singleShot(5000, &test, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  // The posted call comes ahead of the first 5 ms tick, then three ticks, then the closing
  // timeout.
  EXPECT_EQ(a->Ids(), (std::vector<DWORD>{1, 2, 2, 2, 9}));
}

}  // namespace
