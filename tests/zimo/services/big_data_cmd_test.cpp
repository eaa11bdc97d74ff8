/*
 * Sends big-data requests through a command channel to a test peer on a local port, and checks the
 * frames the peer gets and the replies a recording sink gets. The sockets are real, so tests wait
 * for them with WaitFor, while the reconnect delay passes only when the manual clock is advanced.
 * The last tests install the channel in a host core and parse server addresses.
 */
#include <gtest/gtest.h>

#include "platform/taskline/manual_clock.h"
#include "support/ui/app.h"
#include "tests/zimo/services/cs_test_peer.h"
#include "zimo/services/cs_channel_install.h"
#include "zimo/services/cs_cmd_channel.h"

namespace {

using cs_test::TestPeer;
using cs_test::WaitFor;
using Bytes = std::vector<std::uint8_t>;

// The three lists grow together, so one index names the reply, request and result of the same
// call. The references keep the data alive for checks after the callback has returned.
class CBigRecorder final : public com::Object<IBigDataCallback> {
 public:
  HRESULT OnRecvReply(IMVData* reply, IMVData* request, HRESULT result) override {
    replies.push_back(ComPtr<IMVData>(reply));
    requests.push_back(ComPtr<IMVData>(request));
    results.push_back(result);
    return S_OK;
  }
  std::vector<ComPtr<IMVData>> replies, requests;
  std::vector<HRESULT> results;
};

// Nests the inner packet as the object expects it: outer holds data, data holds body, and body
// holds the bytes. The key sits on the outer level.
ComPtr<IMVData> Outer(const MVBuffer& bytes, const MVBuffer& key) {
  ComPtr<IMVData> body = Util::Data::CreateMVData();
  body->Set(kBigDataRequestBytes, bytes);
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  data->Set(kBigDataReqBody, body);
  ComPtr<IMVData> outer = Util::Data::CreateMVData();
  outer->Set(kBigDataServiceType, WORD{2});
  outer->Set(kBigDataCommand, DWORD{0x0A});
  outer->Set(kBigDataSkey, key);
  outer->Set(kBigDataReqMsgName, std::u16string(u"mirevo.im.cs.cmd0x6ff.ReqBody"));
  outer->Set(kBigDataReqData, data);
  outer->Set(kBigDataRspMsgName, std::u16string(u"mirevo.im.cs.cmd0x6ff.RspBody"));
  return outer;
}

class BigDataCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // Comes before the options are filled, which need the port the peer listens on.
    ASSERT_TRUE(peer.Listen());
    zimo::CsLinkOptions options;
    options.port = peer.port();
    options.uin = 10001;
    channel = com::Make<zimo::CCsCmdChannel>(options);
    ASSERT_EQ(channel->CreateBigDataCmd(object.Put()), S_OK);
  }
  // Ends the channel while the peer and the clock still exist; members are destroyed in reverse
  // order, so the clock goes last.
  void TearDown() override { channel->OnExit(); }

  Taskline::ManualClock clock;
  TestPeer peer;
  ComPtr<zimo::CCsCmdChannel> channel;
  ComPtr<IBigDataCmd> object;
};

TEST_F(BigDataCmdTest, CarriesTheInnerPacketBothWays) {
  auto sink = com::Make<CBigRecorder>();
  ComPtr<IMVData> outer = Outer({0x13, 0xEB, 9}, {'k', 'y'});
  ASSERT_EQ(object->Send(outer.get(), sink.get()), S_OK);
  // One object carries one request at a time and refuses another until the reply is in.
  EXPECT_EQ(object->Send(outer.get(), sink.get()), E_PENDING);
  ASSERT_TRUE(peer.WaitForRequests(1));
  const cs::Frame& f = peer.requests[0];
  EXPECT_EQ(f.command, cs::kBigDataCmdNo);
  // Service type 2 in two bytes, command 0x0A in four, key length 2 in two, the key "ky", then the
  // inner packet with no length of its own. Numbers go high byte first.
  EXPECT_EQ(f.body, (Bytes{0, 2, 0, 0, 0, 0x0A, 0, 2, 'k', 'y', 0x13, 0xEB, 9}));

  peer.Reply(f, {0x13, 0xEB, 0});
  ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 1; }));
  EXPECT_EQ(sink->results[0], S_OK);
  EXPECT_EQ(sink->requests[0], outer);
  ComPtr<IMVData> body;
  ASSERT_TRUE(sink->replies[0]->Get(kBigDataRspBody, &body));
  EXPECT_EQ(body->Value(kBigDataReplyBytes), (MVBuffer{0x13, 0xEB, 0}));

  // Idle again: the next request goes out.
  ASSERT_EQ(object->Send(outer.get(), sink.get()), S_OK);
}

TEST_F(BigDataCmdTest, AFailureIsAnEmptyReplyAndCancelSilences) {
  auto sink = com::Make<CBigRecorder>();
  ComPtr<IMVData> no_bytes = Util::Data::CreateMVData();
  // A refused request does not make the object busy: the next Send() is accepted.
  EXPECT_EQ(object->Send(no_bytes.get(), sink.get()), E_INVALIDARG);

  ASSERT_EQ(object->Send(Outer({1}, {}).get(), sink.get()), S_OK);
  ASSERT_TRUE(peer.WaitForRequests(1));
  peer.Kill();
  ASSERT_TRUE(WaitFor([&] { return !channel->link().connected(); }));
  // Runs what the lost link left waiting on the clock, so that the failure has reached the sink
  // before it is counted.
  clock.RunPending();
  ASSERT_EQ(sink->replies.size(), 1u);
  EXPECT_TRUE(FAILED(sink->results[0]));
  // The sink gets an object without fields, not a null pointer.
  EXPECT_EQ(sink->replies[0]->GetCount(), 0u);

  clock.Advance(zimo::kCsReconnectDelay.count());
  ASSERT_TRUE(WaitFor([&] { return channel->link().connected(); }));
  ASSERT_EQ(object->Send(Outer({2}, {}).get(), sink.get()), S_OK);
  // The peer's list runs on across the reconnect: the request before the cut is entry 0, this one
  // entry 1.
  ASSERT_TRUE(peer.WaitForRequests(2));
  EXPECT_EQ(object->Cancel(), S_OK);
  EXPECT_EQ(object->Cancel(), S_FALSE);
  peer.Reply(peer.requests[1], {7});
  // Once the reply to a later request is in, the cancelled one was read and dropped.
  ASSERT_EQ(object->Send(Outer({3}, {}).get(), sink.get()), S_OK);
  ASSERT_TRUE(peer.WaitForRequests(3));
  peer.Reply(peer.requests[2], {8});
  // Two replies in all: the failure from the cut and {8}. Had the cancelled {7} come through, it
  // would stand at index 1.
  ASSERT_TRUE(WaitFor([&] { return sink->replies.size() == 2; }));
  ComPtr<IMVData> body;
  ASSERT_TRUE(sink->replies[1]->Get(kBigDataRspBody, &body));
  EXPECT_EQ(body->Value(kBigDataReplyBytes), MVBuffer{8});
}

}  // namespace

namespace {

TEST(CsChannelInstall, TheHostCoreHandsOutTheChannelAndMakesBigDataObjects) {
  ui::EnsureApp();
  Taskline::ManualClock clock;
  TestPeer peer;
  ASSERT_TRUE(peer.Listen());
  zimo::CsLinkOptions options;
  ASSERT_TRUE(zimo::ParseServerAddress("127.0.0.1:" + std::to_string(peer.port()), &options));
  // Empty manifest and exports, so the service and the class found below can only come from
  // InstallCsChannel.
  auto core = com::Make<zimo::CHostCore>(zimo::Manifest{}, zimo::PluginExports{});
  ComPtr<zimo::CCsCmdChannel> channel = zimo::InstallCsChannel(*core, options);

  ComPtr<ICsCmdService> service;
  ASSERT_EQ(core->QueryService(ICsCmdService::kIid, service.PutVoid()), S_OK);
  // The cast picks the interface's own address within the channel object, which may differ from
  // that of the object itself.
  EXPECT_EQ(service.get(), static_cast<ICsCmdService*>(channel.get()));
  // The first look-up connects, so that pushes can come.
  EXPECT_TRUE(peer.WaitForConnection());
  ComPtr<IBigDataCmd> a, b;
  ASSERT_EQ(core->CreateInstance(CLSID_BigDataCmd, IBigDataCmd::kIid, a.PutVoid()), S_OK);
  ASSERT_EQ(core->CreateInstance(CLSID_BigDataCmd, IBigDataCmd::kIid, b.PutVoid()), S_OK);
  EXPECT_NE(a.get(), b.get());

  core->ExitServices();
  core->Shutdown();
  auto sink = com::Make<CBigRecorder>();
  // An object still held after the shutdown stays callable and answers with an error.
  EXPECT_EQ(a->Send(Outer({1}, {}).get(), sink.get()), E_FAIL);
}

TEST(CsChannelInstall, ServerAddresses) {
  // Ports run from 1 to 65535, so 0 and 65536 are refused, as are an empty host, a missing port
  // and anything after the digits.
  const struct {
    const char* text;
    bool ok;
    const char* host;
    std::uint16_t port;
  } cases[] = {
      {"127.0.0.1:4100", true, "127.0.0.1", 4100},
      {"localhost:1", true, "localhost", 1},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {":80", false, "", 0},
      {"host", false, "", 0},
      {"host:80x", false, "", 0},
      {"host:", false, "", 0},
  };
  for (const auto& c : cases) {
    zimo::CsLinkOptions o;
    // Clears any preset host, so the one compared below was written by the parser.
    o.host = "";
    EXPECT_EQ(zimo::ParseServerAddress(c.text, &o), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(o.host, c.host);
      EXPECT_EQ(o.port, c.port);
    }
  }
}

}  // namespace
