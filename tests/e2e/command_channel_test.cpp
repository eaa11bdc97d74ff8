// The host's command channel against the real stand-in server, in this process.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/corekit/codec/cmd_codec_base.h"
#include "platform/taskline/manual_clock.h"
#include "server/transport/skrib_server.h"
#include "support/ui/app.h"
#include "zimo/services/cs_cmd_channel.h"
#include "zimo/services/sign_in.h"

namespace {

using server::ControlAction;

constexpr WORD kCommand = 0x0165;
constexpr WORD kUnknownSubCmd = 0xEEEE;
constexpr DWORD kUin = 10001;
constexpr Key<WORD> kSubCmd{u"wSubCmd"};
constexpr Key<WORD> kSubCmdVer{u"wSubCmdVer"};
constexpr Key<BYTE> kFrom{u"cFrom"};
constexpr Key<BYTE> kResult{u"cResult"};

// The plain sub-command header both ways, and the result byte of the reply.
class CHeaderCodec final : public CCmdCodecBase {
  static constexpr codec::Field kRequest[] = {
      codec::Num(kSubCmd),
      codec::Num(kSubCmdVer),
      codec::Num(kFrom),
      codec::Num(u"cHeadExt", MVT_BYTE),
      codec::Num(u"cFetchID", MVT_BYTE),
      codec::Zeros(4),
      codec::Num(u"cExtFlag", MVT_BYTE),
  };
  static constexpr codec::Field kReply[] = {
      codec::Num(kSubCmd), codec::Num(kSubCmdVer), codec::Num(kFrom), codec::BufFixed(u"bufReserve", 7),
      codec::Num(kResult),
  };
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
  HRESULT OnRecvReply(IMVData* reply, IMVData*) override {
    replies.push_back(ComPtr<IMVData>(reply));
    return S_OK;
  }
  HRESULT OnTimeOut(IMVData*) override {
    ++timeouts;
    return S_OK;
  }
  std::vector<ComPtr<IMVData>> replies;
  int timeouts = 0;
};

class CommandChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    zimo::CsLinkOptions options;
    options.port = server.port();
    options.uin = kUin;
    zimo::UseSignIn(&options, server.secret().toStdString());
    channel = com::Make<zimo::CCsCmdChannel>(options);
  }
  void TearDown() override { channel->OnExit(); }

  HRESULT Send(CRecorder* sink, WORD sub_command = kUnknownSubCmd) {
    ComPtr<IMVData> r = Util::Data::CreateMVData();
    r->Set(kCsCmdNo, kCommand);
    r->Set(kSubCmd, sub_command);
    r->Set(kSubCmdVer, WORD{1});
    r->Set(kFrom, BYTE{1});
    auto codec = com::Make<CHeaderCodec>();
    return channel->SendCmd(r.get(), codec.get(), sink);
  }
  // Runs socket I/O, and what the channel posted for the next turn, until `done`:
  // at most two seconds.
  bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
      clock.RunPending();
      if (done()) return true;
      if (elapsed.elapsed() > 2000) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
  }
  void Rule(ControlAction action, uint32_t argument = 0) {
    server.controls().Add({kCommand, std::nullopt, action, argument, 1});
  }

  Taskline::ManualClock clock;
  server::SkribServer server;
  ComPtr<zimo::CCsCmdChannel> channel;
};

TEST_F(CommandChannelTest, TheServerAnswersWhatTheHostFramed) {
  auto sink = com::Make<CRecorder>();
  ASSERT_EQ(Send(sink.get()), S_OK);
  ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 1; }));
  Rule(ControlAction::kRefuse, 5);
  ASSERT_EQ(Send(sink.get()), S_OK);
  ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 2; }));
  // A reply cut inside its header still arrives, with what came before the cut.
  Rule(ControlAction::kAnswerInPart, 3);
  ASSERT_EQ(Send(sink.get()), S_OK);
  ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 3; }));

  EXPECT_EQ(sink->replies[0]->Value(kSubCmd), kUnknownSubCmd);
  EXPECT_EQ(sink->replies[0]->Value(kResult), 0xFD);  // unknown sub-command
  EXPECT_EQ(sink->replies[1]->Value(kResult), 5);
  EXPECT_EQ(sink->replies[2]->Value(kSubCmd), kUnknownSubCmd);
  EXPECT_FALSE(sink->replies[2]->HasField(kSubCmdVer.name));
  EXPECT_EQ(sink->timeouts, 0);
}

TEST_F(CommandChannelTest, ServerFaultsGiveTimeOutsAndRequestsWorkAgain) {
  const struct {
    const char* what;
    ControlAction action;
    uint32_t argument;
    bool drops_connection;
  } cases[] = {
      {"silent", ControlAction::kSilent, 0, false},
      {"garbled frame", ControlAction::kGarbleFrame, 0, true},
      {"oversized frame", ControlAction::kOversizeFrame, 0, true},
      {"cut short", ControlAction::kCutShort, 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto sink = com::Make<CRecorder>();
    Rule(c.action, c.argument);
    ASSERT_EQ(Send(sink.get()), S_OK);
    if (c.drops_connection) {
      ASSERT_TRUE(WaitFor([&] { return sink->timeouts == 1; }));
      clock.Advance(zimo::kCsReconnectDelay.count());
    } else {
      ASSERT_TRUE(WaitFor([&] { return server.commands().RequestCount(kCommand, kUnknownSubCmd) > 0; }));
      clock.Advance(zimo::kCsCmdTimeout.count());
    }
    EXPECT_EQ(sink->timeouts, 1);
    ASSERT_TRUE(WaitFor([&] { return channel->link().connected(); }));
    ASSERT_EQ(Send(sink.get()), S_OK);
    ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 1; }));
    EXPECT_EQ(sink->replies[0]->Value(kResult), 0xFD);
  }
}

TEST_F(CommandChannelTest, PushesFromTheServerReachTheHandler) {
  std::vector<cs::Frame> pushes;
  channel->link().SetPushHandler([&](const cs::Frame& f) { pushes.push_back(f); });
  channel->OnInit();
  ASSERT_TRUE(WaitFor([&] { return channel->link().connected(); }));
  // The server learns the account from the connection's first request.
  auto sink = com::Make<CRecorder>();
  ASSERT_EQ(Send(sink.get()), S_OK);
  ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 1; }));
  EXPECT_EQ(server.commands().Push(kUin, 0x0017, QByteArray("\x01\x02", 2)), 1);
  ASSERT_TRUE(WaitFor([&] { return pushes.size() == 1; }));
  EXPECT_EQ(pushes[0].command, 0x0017);
  EXPECT_EQ(pushes[0].body, (std::vector<std::uint8_t>{1, 2}));
}

class CBigRecorder final : public com::Object<IBigDataCallback> {
 public:
  HRESULT OnRecvReply(IMVData* reply, IMVData*, HRESULT result) override {
    replies.push_back(ComPtr<IMVData>(reply));
    results.push_back(result);
    return S_OK;
  }
  std::vector<ComPtr<IMVData>> replies;
  std::vector<HRESULT> results;
};

// The big-data object wraps a sub-command packet that the server unwraps, and
// hands the reply's packet back for the same codec to read.
TEST_F(CommandChannelTest, BigDataRequestsCarryASubCommandPacketBothWays) {
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  request->Set(kSubCmd, kUnknownSubCmd);
  auto codec = com::Make<CHeaderCodec>();
  MVBuffer packet;
  ASSERT_EQ(codec->CodeMVData(request.get(), &packet), S_OK);

  ComPtr<IMVData> body = Util::Data::CreateMVData();
  body->Set(kBigDataRequestBytes, packet);
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  data->Set(kBigDataReqBody, body);
  ComPtr<IMVData> outer = Util::Data::CreateMVData();
  outer->Set(kBigDataServiceType, WORD{2});
  outer->Set(kBigDataCommand, DWORD{0x0A});
  outer->Set(kBigDataSkey, MVBuffer{'k', 'e', 'y'});
  outer->Set(kBigDataReqData, data);

  ComPtr<IBigDataCmd> object;
  ASSERT_EQ(channel->CreateBigDataCmd(object.Put()), S_OK);
  auto sink = com::Make<CBigRecorder>();
  ASSERT_EQ(object->Send(outer.get(), sink.get()), S_OK);
  ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 1; }));
  EXPECT_EQ(sink->results[0], S_OK);

  ComPtr<IMVData> rsp;
  ASSERT_TRUE(sink->replies[0]->Get(kBigDataRspBody, &rsp));
  MVBuffer bytes = rsp->Value(kBigDataReplyBytes);
  ComPtr<IMVData> reply;
  ASSERT_EQ(codec->DecodeBuffer(bytes.data(), bytes.size(), reply.Put(), request.get()), S_OK);
  EXPECT_EQ(reply->Value(kSubCmd), kUnknownSubCmd);
  EXPECT_EQ(reply->Value(kResult), 0xFD);
}

}  // namespace
