// Jobs over the real host channel and the stand-in server, on a hand-driven clock.

#include "net/api/cs_job.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/api/scene_data.h"
#include "echo_pair.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"

namespace {

using namespace std::chrono_literals;
using net_test::CEchoJob;
using net_test::CKeyLog;
using net_test::Heard;
using server::ControlAction;
using server::ControlRule;

// Must be longer than the time-out of a request, so that one jump of the clock makes a waiting
// request expire.
constexpr auto kPastTimeOut = 31s;

class CsJobTest : public ::testing::Test {
 protected:
  ComPtr<CKeyLog> Key(std::string who) { return com::Make<CKeyLog>(std::move(who), &log_); }
  bool Heard(std::size_t n) {
    return world_.RunUntil([&] { return log_.size() >= n; });
  }
  // Adds a rule for the echo sub-command on the command channel only; the big-data path uses a
  // different command number.
  void Rule(ControlAction action, uint32_t argument = 0) {
    world_.server().controls().Add(ControlRule{0x165, net_test::kEchoSub, action, argument, 1});
  }

  support::TestWorld world_;
  std::vector<net_test::Heard> log_;
};

TEST_F(CsJobTest, ARequestWithASceneArrivesWithA32ByteHeaderWithoutOne12) {
  CEchoJob job;
  auto caller = Key("caller");
  ASSERT_EQ(job.SendEcho(5, caller.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[0].data->Value(net_test::kHeaderBytes), 12);
  EXPECT_EQ(log_[0].data->Value(net_test::kValue), 5u);

  ComPtr<IMVData> scene;
  // With a scene the server sees 32 header bytes instead of 12, the difference being the scene
  // block of 20 bytes.
  ASSERT_TRUE(Util::Skrib::CreateSceneData(scene.Put(), ESKPAGE_TYPE{3}, SKMsg::ECLIENT_TYPE{50002673}));
  ASSERT_EQ(job.SendEcho(6, caller.get(), nullptr, scene.get()), S_OK);
  ASSERT_TRUE(Heard(2));
  ComPtr<IMVData> reply = log_[1].data;
  EXPECT_EQ(reply->Value(net_test::kHeaderBytes), 32);
  // The server takes the scene numbers from the bytes it received, so these checks prove that the
  // scene was encoded into the request header.
  EXPECT_EQ(reply->Value(net_test::kPubFrom), 50002673u);
  EXPECT_EQ(reply->Value(net_test::kLuerId), 40003);
  EXPECT_EQ(reply->Value(net_test::kFakeAppId), 800600278u);
  EXPECT_EQ(reply->Value(net_test::kValue), 6u);
  // The scene travels back with the reply.
  EXPECT_EQ(reply->Value(CmdKey::kDataScene).get(), scene.get());
}

TEST_F(CsJobTest, AJoinedSinkHearsBeforeTheCallerWithTheSameAnswer) {
  CEchoJob job;
  auto caller = Key("caller"), joined = Key("joined"), left = Key("left");
  EXPECT_FALSE(job.AddSink(joined.get()));  // idle: nothing to join
  EXPECT_FALSE(job.RemoveSink(joined.get()));
  DWORD cookie = 0;
  ASSERT_EQ(job.SendEcho(7, caller.get(), &cookie), S_OK);
  EXPECT_EQ(job.GetKey(), cookie);
  EXPECT_TRUE(job.IsWorking());
  // One request at a time.
  EXPECT_EQ(job.SendEcho(8, caller.get(), nullptr), E_FAIL);
  // The job is still busy here, yet the null callback gives E_INVALIDARG instead of E_FAIL: the
  // argument is checked before the busy state.
  EXPECT_EQ(job.SendEcho(8, nullptr, nullptr), E_INVALIDARG);
  EXPECT_TRUE(job.AddSink(joined.get()));
  EXPECT_TRUE(job.AddSink(left.get()));
  // A sink that leaves before the reply must not be called, so the log has to stop at two entries.
  EXPECT_TRUE(job.RemoveSink(left.get()));

  ASSERT_TRUE(Heard(2));
  // Heard returns as soon as two entries are there. Settling first gives a wrong third call the
  // chance to show up before the exact count is checked.
  world_.Settle();
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[0].who, "joined");
  EXPECT_EQ(log_[1].who, "caller");
  for (const net_test::Heard& h : log_) {
    EXPECT_EQ(h.result, CALLBACK_RESULT_SUCCEED);
    EXPECT_EQ(h.key, cookie);
    // All sinks receive the same record object, so a change made by one of them would be visible
    // to the next.
    EXPECT_EQ(h.data.get(), log_[0].data.get());
  }
  EXPECT_FALSE(job.IsWorking());
  // The sinks of that request do not hear the next one.
  ASSERT_EQ(job.SendEcho(9, caller.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(3));
  world_.Settle();
  EXPECT_EQ(log_.size(), 3u);
}

TEST_F(CsJobTest, ASilentServerGivesTheTimeOutAndTheJobIsIdleAgain) {
  Rule(ControlAction::kSilent);
  CEchoJob job;
  auto caller = Key("caller"), joined = Key("joined");
  DWORD cookie = 0;
  ASSERT_EQ(job.SendEcho(1, caller.get(), &cookie), S_OK);
  job.AddSink(joined.get());
  // With the clock not yet moved past the time-out, the silent server must leave the sinks
  // uncalled and the job waiting.
  world_.Settle();
  EXPECT_TRUE(log_.empty());
  // The time-out is delivered while the clock advances, so the log can be checked directly without
  // waiting for entries.
  world_.Advance(kPastTimeOut);
  ASSERT_EQ(log_.size(), 2u);
  for (const net_test::Heard& h : log_) {
    EXPECT_EQ(h.result, CALLBACK_RESULT_TIMEOUT);
    EXPECT_EQ(h.key, cookie);
    EXPECT_EQ(h.data, nullptr);
  }
  EXPECT_FALSE(job.IsWorking());
  // The request after the time-out is answered normally, which shows that the job can be used
  // again.
  ASSERT_EQ(job.SendEcho(2, caller.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_SUCCEED);
}

TEST_F(CsJobTest, AJobDestroyedInFlightCancelsAndItsLateReplyCallsNobody) {
  // The rules are used up in order: the first request is answered after 50, the second after 250.
  // The late reply thus arrives while the other job is still waiting.
  Rule(ControlAction::kDelay, 50);
  Rule(ControlAction::kDelay, 250);
  auto early = Key("early"), later = Key("later");
  auto job = std::make_unique<CEchoJob>();
  ASSERT_EQ(job->SendEcho(1, early.get(), nullptr), S_OK);
  auto& server = world_.server().commands();
  // The request must have reached the server before the job goes away, or there would be no late
  // reply to ignore.
  ASSERT_TRUE(world_.RunUntil([&] { return server.RequestCount(0x165, net_test::kEchoSub) == 1; }));
  job.reset();
  // A second request, answered after the first one's late reply has come in.
  CEchoJob other;
  ASSERT_EQ(other.SendEcho(2, later.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  world_.Settle();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].who, "later");
  // Both requests arrived at the server, so the silence towards "early" is not due to a request
  // that was never sent.
  EXPECT_EQ(server.RequestCount(0x165, net_test::kEchoSub), 2);
}

TEST_F(CsJobTest, AReplyWithoutAResultFailsButStillCarriesTheReply) {
  // The answer stops before the result byte. The job must treat the missing result as a failure
  // but still pass on what was decoded.
  Rule(ControlAction::kAnswerInPart, 12);  // the reply header only
  CEchoJob job;
  auto caller = Key("caller");
  ASSERT_EQ(job.SendEcho(1, caller.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_FAILED);
  ASSERT_TRUE(log_[0].data);
  EXPECT_EQ(log_[0].data->Value(CmdKey::kSubCmd), net_test::kEchoSub);
  // Asks for the field itself, because reading a default value could not tell a missing result
  // from a result of 0.
  EXPECT_FALSE(log_[0].data->HasField(CmdKey::kResult.name));

  // A refusal by the server fails the same way.
  ASSERT_EQ(job.SendEcho(1, caller.get(), nullptr, nullptr, 1), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_FAILED);
  // The last argument of SendEcho asked the server for result 1, and the echo handler sent it back
  // as the result byte.
  EXPECT_EQ(log_[1].data->Value(CmdKey::kResult), 1);
}

TEST_F(CsJobTest, WithoutAChannelNothingIsSentAndNobodyIsCalled) {
  world_.StopHost();
  CEchoJob job;
  auto caller = Key("caller");
  DWORD cookie = 0xABCD;
  EXPECT_EQ(job.SendEcho(1, caller.get(), &cookie), E_FAIL);
  // A failed send leaves the caller's cookie untouched.
  EXPECT_EQ(cookie, 0xABCDu);
  EXPECT_FALSE(job.IsWorking());
}

/// Sends `rounds` requests for one call, and collects the values they echo.
class CRoundsJob final : public CSKCsBatJobV {
 public:
  explicit CRoundsJob(int rounds) : rounds_(rounds) {}
  // Sends the first request and only then stores the callback and the result record, so a failed
  // start leaves no callback registered. The job accepts one batch at a time.
  HRESULT Start(IMVCallbackKey* callback, DWORD* cookie) {
    if (IsWorking()) return E_FAIL;
    ComPtr<IMVData> result = Util::Data::CreateMVData();
    // The array has to be in the record before the first reply, since OnReply appends to it
    // without creating it.
    result->Set(kValues, Util::Data::CreateMVArray());
    // Allows a second run of the same job. If the count stayed at 3, the next batch of three would
    // send request 4 and end after its first reply.
    sent_ = 0;
    if (FAILED(SendNext())) return E_FAIL;
    SaveCallbackPtr(callback, result.get(), cookie);
    return S_OK;
  }
  int sent() const { return sent_; }

 protected:
  HRESULT GetCodec(ICmdCodec** out) override { return SKNetwork::MakeCodec<net_test::CEchoCodec>(out); }
  // Appends the echoed value and keeps the batch open by clearing done only when another request
  // went out. With three rounds, the first two replies each send the next request, and the third
  // leaves done as it came, which ends the batch. A result other than 0 fails it at once.
  HRESULT OnReply(BOOL* done, IMVData* reply, IMVData*, LONG* result) override {
    if (SKNetwork::ReplyResult(reply) != 0) return E_FAIL;
    ResultRecord()->Value(kValues)->Append(reply->Value(net_test::kValue));
    *result = CALLBACK_RESULT_SUCCEED;
    if (sent_ < rounds_ && SUCCEEDED(SendNext())) *done = FALSE;
    return S_OK;
  }

 private:
  static constexpr Key<ComPtr<IMVArray>> kValues{u"arrValues"};
  HRESULT SendNext() {
    ComPtr<IMVData> request;
    SKNetwork::API::CreateCmdData(0x165, net_test::kEchoSub, request.Put(), nullptr);
    // The counter goes up before the send, so the requests carry the values 1, 2, 3 and sent_
    // counts attempts.
    request->Set(net_test::kValue, static_cast<DWORD>(++sent_));
    return InternalSendData(request.get());
  }
  int rounds_;
  int sent_ = 0;

 public:
  // Gives the tests access to the gathered values, as the key of the array is private to the
  // class.
  static DWORD Count(IMVData* result) { return result->Value(kValues)->GetCount(); }
};

TEST_F(CsJobTest, ABatchJobAnswersOnceAfterItsLastReplyWithItsResultRecord) {
  CRoundsJob job(3);
  auto caller = Key("caller");
  ASSERT_EQ(job.Start(caller.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  world_.Settle();
  // Three replies came in, but the caller hears one answer, after the last of them.
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(job.sent(), 3);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(CRoundsJob::Count(log_[0].data.get()), 3u);

  // A time-out in the middle hands over what was gathered so far.
  world_.server().controls().Add(ControlRule{0x165, net_test::kEchoSub, ControlAction::kDelay, 0, 1});
  // The rule with zero delay takes the first request, so the silence falls on the second. One
  // value has been gathered by the time the time-out comes.
  world_.server().controls().Add(ControlRule{0x165, net_test::kEchoSub, ControlAction::kSilent, 0, 1});
  ASSERT_EQ(job.Start(caller.get(), nullptr), S_OK);
  world_.Settle();
  world_.Advance(kPastTimeOut);
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_EQ(CRoundsJob::Count(log_[1].data.get()), 1u);
  EXPECT_FALSE(job.IsWorking());
}

}  // namespace
