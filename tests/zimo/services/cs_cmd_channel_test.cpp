#include "zimo/services/cs_cmd_channel.h"

#include <gtest/gtest.h>

#include "platform/corekit/codec/cmd_codec_base.h"
#include "platform/taskline/manual_clock.h"
#include "support/ui/app.h"
#include "tests/zimo/services/cs_test_peer.h"

namespace {

using cs_test::TestPeer;
using cs_test::WaitFor;
using Bytes = std::vector<std::uint8_t>;

constexpr WORD kCommand = 0x0165;
constexpr DWORD kUin = 10001;
constexpr Key<DWORD> kValue{u"dwValue"};
constexpr Key<BYTE> kResult{u"cResult"};
constexpr Key<std::u16string> kText{u"strText"};

class CEchoCodec final : public CCmdCodecBase {
  static constexpr codec::Field kRequest[] = {codec::Num(kValue)};
  static constexpr codec::Field kReply[] = {codec::Num(kResult), codec::Str(kText, codec::Head::kByte)};
  void SetCodeStruct() override {
    EnableUnicodeString(TRUE);
    Code(kRequest);
  }
  void SetDecodeStruct(IMVData*) override {
    EnableUnicodeString(TRUE);
    Decode(kReply);
  }
};

class CRecorder final : public com::Object<ICsCmdCallback> {
 public:
  HRESULT OnRecvReply(IMVData* reply, IMVData* request) override {
    replies.push_back({ComPtr<IMVData>(reply), ComPtr<IMVData>(request)});
    return S_OK;
  }
  HRESULT OnTimeOut(IMVData* request) override {
    timeouts.push_back(ComPtr<IMVData>(request));
    return S_OK;
  }
  std::size_t calls() const { return replies.size() + timeouts.size(); }

  std::vector<std::pair<ComPtr<IMVData>, ComPtr<IMVData>>> replies;
  std::vector<ComPtr<IMVData>> timeouts;
};

ComPtr<IMVData> Request(DWORD value) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(kCsCmdNo, kCommand);
  r->Set(kValue, value);
  return r;
}

Bytes ReplyBody(BYTE result, const std::string& text) {
  Bytes b = {result, static_cast<std::uint8_t>(text.size())};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

class CsCmdChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(peer.Listen());
    zimo::CsLinkOptions options;
    options.port = peer.port();
    options.uin = kUin;
    channel = com::Make<zimo::CCsCmdChannel>(options);
  }
  void TearDown() override {
    channel->OnExit();
    clock.RunPending();
  }

  HRESULT Send(const ComPtr<IMVData>& request, CRecorder* sink) {
    auto codec = com::Make<CEchoCodec>();
    return channel->SendCmd(request.get(), codec.get(), sink);
  }
  // Runs what the link posted for the next turn (answers after a lost connection).
  void Turn() { clock.RunPending(); }

  Taskline::ManualClock clock;
  TestPeer peer;
  ComPtr<zimo::CCsCmdChannel> channel;
};

TEST_F(CsCmdChannelTest, RepliesReachTheirOwnRequestsWhateverTheOrder) {
  auto sink = com::Make<CRecorder>();
  ComPtr<IMVData> first = Request(1), second = Request(0x01020304);
  ASSERT_EQ(Send(first, sink.get()), S_OK);
  ASSERT_EQ(Send(second, sink.get()), S_OK);
  ASSERT_TRUE(peer.WaitForRequests(2));

  const cs::Frame& a = peer.requests[0];
  const cs::Frame& b = peer.requests[1];
  EXPECT_EQ(a.kind, cs::FrameKind::kRequest);
  EXPECT_EQ(a.command, kCommand);
  EXPECT_EQ(a.uin, kUin);
  EXPECT_NE(a.sequence, b.sequence);
  EXPECT_NE(a.sequence, 0u);
  EXPECT_EQ(b.body, (Bytes{1, 2, 3, 4}));

  peer.Reply(b, ReplyBody(0, "two"));
  peer.Reply(a, ReplyBody(3, "one"));
  ASSERT_TRUE(WaitFor([&] { return sink->calls() == 2; }));
  EXPECT_EQ(sink->replies[0].second, second);
  EXPECT_EQ(sink->replies[0].first->Value(kText), u"two");
  EXPECT_EQ(sink->replies[1].second, first);
  EXPECT_EQ(sink->replies[1].first->Value(kResult), 3);

  // Exactly once: a repeated reply and the time-out period change nothing. The
  // stream keeps its order, so once a later reply is in, the repeat was read.
  peer.Reply(a, ReplyBody(0, "again"));
  auto later = com::Make<CRecorder>();
  ASSERT_EQ(Send(Request(3), later.get()), S_OK);
  ASSERT_TRUE(peer.WaitForRequests(3));
  peer.Reply(peer.requests[2], ReplyBody(0, ""));
  ASSERT_TRUE(WaitFor([&] { return later->calls() == 1; }));
  clock.Advance(zimo::kCsCmdTimeout.count() * 2);
  EXPECT_EQ(sink->calls(), 2u);
  EXPECT_EQ(channel->link().pending(), 0u);
}

TEST_F(CsCmdChannelTest, AReplyThatBreaksOffStillArrivesWithWhatWasRead) {
  auto sink = com::Make<CRecorder>();
  ComPtr<IMVData> request = Request(7);
  ASSERT_EQ(Send(request, sink.get()), S_OK);
  ASSERT_TRUE(peer.WaitForRequests(1));
  peer.Reply(peer.requests[0], {0, 9, 'a'});
  ASSERT_TRUE(WaitFor([&] { return sink->calls() == 1; }));
  ASSERT_EQ(sink->replies.size(), 1u);
  EXPECT_EQ(sink->replies[0].first->Value(kResult, BYTE{0xFF}), 0);
  EXPECT_FALSE(sink->replies[0].first->HasField(kText.name));
}

TEST_F(CsCmdChannelTest, RefusedRequestsAreNeitherSentNorAnswered) {
  auto sink = com::Make<CRecorder>();
  ComPtr<IMVData> no_command = Util::Data::CreateMVData();
  EXPECT_EQ(Send(no_command, sink.get()), E_INVALIDARG);
  ComPtr<IMVData> bad_field = Request(1);
  bad_field->SetAs(kValue.name, WORD{1});
  EXPECT_EQ(Send(bad_field, sink.get()), CODEC_E_BROKEN);
  EXPECT_EQ(channel->SendCmd(Request(1).get(), nullptr, sink.get()), E_POINTER);

  channel->OnExit();
  EXPECT_EQ(Send(Request(1), sink.get()), E_FAIL);
  clock.Advance(zimo::kCsCmdTimeout.count() * 2);
  EXPECT_EQ(sink->calls(), 0u);
  EXPECT_TRUE(peer.requests.empty());
}

TEST_F(CsCmdChannelTest, ASilentServerGivesTheTimeOutAndItsLateReplyCallsNobody) {
  channel->link().SetTimeout(std::chrono::milliseconds(5000));
  auto sink = com::Make<CRecorder>();
  ComPtr<IMVData> request = Request(1);
  ASSERT_EQ(Send(request, sink.get()), S_OK);
  EXPECT_EQ(sink->calls(), 0u);  // never inside the send
  ASSERT_TRUE(peer.WaitForRequests(1));
  clock.Advance(4999);
  EXPECT_EQ(sink->calls(), 0u);
  clock.Advance(1);
  ASSERT_EQ(sink->timeouts.size(), 1u);
  EXPECT_EQ(sink->timeouts[0], request);

  peer.Reply(peer.requests[0], ReplyBody(0, "late"));
  auto other = com::Make<CRecorder>();
  ASSERT_EQ(Send(Request(2), other.get()), S_OK);
  ASSERT_TRUE(peer.WaitForRequests(2));
  peer.Reply(peer.requests[1], ReplyBody(0, "ok"));
  ASSERT_TRUE(WaitFor([&] { return other->calls() == 1; }));
  EXPECT_EQ(sink->calls(), 1u);
}

TEST_F(CsCmdChannelTest, CancelSilencesOnlyThatCallback) {
  auto gone = com::Make<CRecorder>(), kept = com::Make<CRecorder>();
  ASSERT_EQ(Send(Request(1), gone.get()), S_OK);
  ASSERT_EQ(Send(Request(2), gone.get()), S_OK);
  ASSERT_EQ(Send(Request(3), kept.get()), S_OK);
  ASSERT_TRUE(peer.WaitForRequests(3));
  EXPECT_EQ(channel->CancelCmd(gone.get()), S_OK);
  EXPECT_EQ(channel->CancelCmd(gone.get()), S_FALSE);
  for (const cs::Frame& f : peer.requests) peer.Reply(f, ReplyBody(0, ""));
  ASSERT_TRUE(WaitFor([&] { return kept->calls() == 1; }));
  clock.Advance(zimo::kCsCmdTimeout.count() * 2);
  EXPECT_EQ(gone->calls(), 0u);
}

// A server that fails under a request gives it its time-out at once, as does a server that is gone; once the
// server is back, requests work again.
TEST_F(CsCmdChannelTest, FailingServersGiveTimeOutsAndTheChannelRecovers) {
  enum class Fault { kKilled, kGarbled, kOversized, kDown };
  const struct {
    const char* what;
    Fault fault;
  } cases[] = {
      {"killed in mid-request", Fault::kKilled},
      {"garbled frame", Fault::kGarbled},
      {"oversized frame", Fault::kOversized},
      {"down", Fault::kDown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto sink = com::Make<CRecorder>();
    // Each case starts on a working connection.
    ASSERT_EQ(Send(Request(1), sink.get()), S_OK);
    ASSERT_TRUE(peer.WaitForRequests(1));
    peer.Reply(peer.requests.back(), ReplyBody(0, ""));
    ASSERT_TRUE(WaitFor([&] { return sink->calls() == 1; }));
    peer.requests.clear();

    ComPtr<IMVData> request = Request(2);
    if (c.fault == Fault::kDown) {
      peer.Stop();
      ASSERT_TRUE(WaitFor([&] { return !channel->link().connected(); }));
    }
    ASSERT_EQ(Send(request, sink.get()), S_OK);
    if (c.fault != Fault::kDown) {
      ASSERT_TRUE(peer.WaitForRequests(1));
    }
    switch (c.fault) {
      case Fault::kKilled:
        peer.Kill();
        break;
      case Fault::kGarbled:
        peer.WriteRaw({0, 0, 0, 3, 1, 2, 3});
        break;
      case Fault::kOversized:
        peer.WriteRaw({0, 0x20, 0, 0, 2, 1, 0x65});
        break;
      case Fault::kDown:
        break;
    }
    if (c.fault != Fault::kDown) {
      ASSERT_TRUE(WaitFor([&] { return !channel->link().connected(); }));
    }
    // On a link known to be lost the request fails at once: on the next turn, not inside the call or a signal.
    EXPECT_TRUE(channel->link().lost());
    EXPECT_EQ(sink->timeouts.size(), 0u);
    Turn();
    ASSERT_EQ(sink->timeouts.size(), 1u);
    EXPECT_EQ(sink->timeouts[0], request);
    peer.requests.clear();

    if (c.fault == Fault::kDown) {
      ASSERT_TRUE(peer.Listen(peer.port()));
    }
    const std::size_t connections = peer.connections;
    clock.Advance(zimo::kCsReconnectDelay.count());
    ASSERT_TRUE(WaitFor([&] { return peer.connections > connections && channel->link().connected(); }));
    ASSERT_EQ(Send(Request(3), sink.get()), S_OK);
    ASSERT_TRUE(peer.WaitForRequests(1));
    peer.Reply(peer.requests.back(), ReplyBody(0, "back"));
    ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 2; }));
    EXPECT_EQ(sink->replies[1].first->Value(kText), u"back");
    peer.requests.clear();
  }
}

// Offline the link has no connection at all: what was pending gets its time-out on the
// next turn, sending is refused, and only going online connects again.
TEST_F(CsCmdChannelTest, OfflineClosesTheLinkAndRefusesRequestsUntilOnline) {
  std::vector<bool> states;
  channel->link().SetStateHandler([&](bool connected) { states.push_back(connected); });
  auto sink = com::Make<CRecorder>();
  ComPtr<IMVData> written = Request(1);
  ASSERT_EQ(Send(written, sink.get()), S_OK);
  ASSERT_TRUE(peer.WaitForRequests(1));
  ASSERT_EQ(states, std::vector<bool>{true});

  channel->link().SetOffline(true);
  EXPECT_FALSE(channel->link().connected());
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  EXPECT_EQ(sink->calls(), 0u) << "never inside the call";
  Turn();
  ASSERT_EQ(sink->timeouts.size(), 1u);
  EXPECT_EQ(sink->timeouts[0], written);
  EXPECT_EQ(Send(Request(2), sink.get()), E_FAIL);
  channel->OnInit();  // a look-up of the service connects no more than a request does
  const std::size_t connections = peer.connections;
  clock.Advance(zimo::kCsReconnectDelay.count() * 3);
  clock.Advance(zimo::kCsCmdTimeout.count() * 2);
  EXPECT_FALSE(WaitFor([&] { return peer.connections > connections; }));
  EXPECT_EQ(sink->calls(), 1u);
  EXPECT_EQ(peer.requests.size(), 1u);
  EXPECT_EQ(channel->link().pending(), 0u);

  channel->link().SetOffline(false);
  ASSERT_TRUE(WaitFor([&] { return peer.connections > connections && channel->link().connected(); }));
  EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
  ASSERT_EQ(Send(Request(3), sink.get()), S_OK);
  ASSERT_TRUE(peer.WaitForRequests(2));
  peer.Reply(peer.requests.back(), ReplyBody(0, "back"));
  ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 1; }));
  EXPECT_EQ(sink->replies[0].first->Value(kText), u"back");
}

// Requests that were still waiting for a connection are answered too.
TEST_F(CsCmdChannelTest, OfflineAnswersRequestsThatWaitedForAConnection) {
  peer.Stop();
  auto sink = com::Make<CRecorder>();
  ASSERT_EQ(Send(Request(1), sink.get()), S_OK);
  channel->link().SetOffline(true);
  Turn();
  EXPECT_EQ(sink->timeouts.size(), 1u);
  ASSERT_TRUE(peer.Listen(peer.port()));
  clock.Advance(zimo::kCsReconnectDelay.count() * 3);
  EXPECT_FALSE(WaitFor([&] { return peer.connections > 0; }));
  EXPECT_EQ(sink->calls(), 1u);
}

TEST_F(CsCmdChannelTest, PushesGoToTheListener) {
  std::vector<cs::Frame> pushes;
  channel->link().SetPushHandler([&](const cs::Frame& f) { pushes.push_back(f); });
  channel->OnInit();
  ASSERT_TRUE(peer.WaitForConnection());
  peer.Write({cs::FrameKind::kPush, 0x0017, 0, kUin, {1, 2}});
  // A reply nobody asked for is dropped.
  peer.Write({cs::FrameKind::kReply, kCommand, 99, kUin, {0}});
  peer.Write({cs::FrameKind::kPush, 0x0018, 0, kUin, {}});
  ASSERT_TRUE(WaitFor([&] { return pushes.size() == 2; }));
  EXPECT_EQ(pushes[0].command, 0x0017);
  EXPECT_EQ(pushes[0].body, (Bytes{1, 2}));
  EXPECT_EQ(pushes[1].command, 0x0018);
}

TEST_F(CsCmdChannelTest, ExitAnswersWhatIsPendingAtOnce) {
  auto sink = com::Make<CRecorder>();
  ASSERT_EQ(Send(Request(1), sink.get()), S_OK);
  ASSERT_EQ(Send(Request(2), sink.get()), S_OK);
  channel->OnExit();
  EXPECT_EQ(sink->timeouts.size(), 2u);
  clock.Advance(zimo::kCsCmdTimeout.count() * 2);
  EXPECT_EQ(sink->calls(), 2u);
}

}  // namespace
