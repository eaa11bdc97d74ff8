// Big-data jobs through the host's big-data object and the stand-in server.

#include "net/api/big_data_job.h"

#include <gtest/gtest.h>

#include <memory>

#include "echo_pair.h"
#include "server/handlers/commands.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"

namespace {

using net_test::CBigEchoJob;
using net_test::CKeyLog;
using server::ControlAction;
using server::ControlRule;

// Keys made by this fixture append to one shared log_, so the order of entries in it is the order
// in which different sinks were called.
class BigDataJobTest : public ::testing::Test {
 protected:
  ComPtr<CKeyLog> Key(std::string who) { return com::Make<CKeyLog>(std::move(who), &log_); }
  // Waits for at least n entries, not exactly n. A test that must rule out an extra call has to
  // check the size again afterwards.
  bool Heard(std::size_t n) {
    return world_.RunUntil([&] { return log_.size() >= n; });
  }
  void Rule(ControlAction action, uint32_t argument = 0) {
    world_.server().controls().Add(ControlRule{server::kBigDataCommand, net_test::kEchoSub, action, argument, 1});
  }

  support::TestWorld world_;
  std::vector<net_test::Heard> log_;
};

TEST_F(BigDataJobTest, TheSubCommandPacketGoesWrappedAndComesBackToSinkThenCaller) {
  CBigEchoJob job;
  auto caller = Key("caller"), joined = Key("joined");
  DWORD cookie = 0;
  ASSERT_EQ(job.SendEcho(42, caller.get(), &cookie), S_OK);
  EXPECT_TRUE(job.IsWorking());
  EXPECT_TRUE(job.AddSink(joined.get()));
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[0].who, "joined");
  EXPECT_EQ(log_[1].who, "caller");
  for (const net_test::Heard& h : log_) {
    EXPECT_EQ(h.result, CALLBACK_RESULT_SUCCEED);
    EXPECT_EQ(h.key, cookie);
  }
  EXPECT_EQ(log_[1].data->Value(net_test::kValue), 42u);
  // No scene is passed for this job, so the handler reports the bare request header of 12 bytes. A
  // scene block would have raised the number.
  EXPECT_EQ(log_[1].data->Value(net_test::kHeaderBytes), 12);
  // The session's web-login key went with the request.
  EXPECT_GT(log_[1].data->Value(net_test::kLoginKeyBytes), 0);
  EXPECT_FALSE(job.IsWorking());
}

// Runs a good request first so that the job has a success behind it. The broken second reply must
// then give a failure with a null record, with nothing left over from the first answer.
TEST_F(BigDataJobTest, AnUnreadableReplyDoesNotRepeatThePreviousSuccess) {
  CBigEchoJob job;
  auto caller = Key("caller");
  ASSERT_EQ(job.SendEcho(1, caller.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);

  Rule(ControlAction::kCutShort, 6);  // the connection breaks under the reply
  ASSERT_EQ(job.SendEcho(2, caller.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(log_[1].data, nullptr);
}

TEST_F(BigDataJobTest, AJobDestroyedInFlightCallsNobody) {
  Rule(ControlAction::kDelay, 50);
  auto job = std::make_unique<CBigEchoJob>();
  auto early = Key("early"), later = Key("later");
  ASSERT_EQ(job->SendEcho(1, early.get(), nullptr), S_OK);
  auto& server = world_.server().commands();
  // Destroying the job before the server has counted its request would not test a job in flight,
  // as the request might still be unsent.
  ASSERT_TRUE(world_.RunUntil([&] { return server.RequestCount(server::kBigDataCommand, net_test::kEchoSub) == 1; }));
  job.reset();
  // The second reply is held back longer than the first, 250 against 50, so the answer for the
  // destroyed job has had time to come in before "later" is heard.
  Rule(ControlAction::kDelay, 250);
  CBigEchoJob other;
  ASSERT_EQ(other.SendEcho(2, later.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  world_.Settle();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].who, "later");
}

}  // namespace
