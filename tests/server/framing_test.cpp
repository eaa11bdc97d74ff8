/*
 * Talks to a running server over raw connections and checks where it draws the line between broken
 * framing, which ends the connection, and a well-framed but unreadable body, which gets a result
 * code. Small builders put the request bodies together, and a reply is matched to its request by
 * the sequence number that Request returns. An echo handler registered here makes visible what the
 * server passes on after unwrapping a big-data request. The last two tests also use the server
 * object itself, to refuse a command, count requests and push frames.
 */
#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server_harness.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint16_t kUsageReportSub = 0x11ef;

// A usage report without records: the smallest request that reaches a real handler.
QByteArray EmptyReport() {
  // The length has to be exact: the tests below get a malformed result both for this body less one
  // byte and for this body followed by zeros.
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(kUsageReportSub));
  body.WriteU32(1);
  body.WriteU16(2028);
  body.WriteU32(10001);
  body.WriteU32(0x7F000001);
  return body.bytes();
}

// A handler of this test's own, registered the way every area registers: it answers with the login key and the
// bytes after the header.
constexpr uint16_t kEchoSub = 0x7ff0;

// The reply header is already in place before these bytes. For the key "key" and the remainder
// "rest", the handler adds the result byte and then "keyrest".
void EchoKeyAndRest(server::RequestContext& request, server::ByteWriter& reply) {
  reply.WriteU8(server::kResultOk);
  reply.WriteBytes(request.login_key);
  reply.WriteBytes(request.body.ReadRest());
}

// Constructing this object does the registration, during static initialization and so before a
// test starts its server.
const server::HandlerRegistrar kEcho(server::kBigDataCommand, kEchoSub, EchoKeyAndRest);

// The wrapper is 8 bytes (2, 4 and a 2-byte key length), then the key, then the inner packet with
// its own request header.
QByteArray BigData(QByteArrayView key, QByteArrayView packet) {
  server::ByteWriter body;
  body.WriteU16(2);
  body.WriteU32(10);
  body.WriteU16(static_cast<uint16_t>(key.size()));
  body.WriteBytes(key);
  body.WriteBytes(packet);
  return body.bytes();
}

// Writes the length as told, without comparing it with what follows, so that a case can announce a
// false one.
QByteArray LengthThen(uint32_t length, QByteArrayView rest) {
  server::ByteWriter out;
  out.WriteU32(length);
  out.WriteBytes(rest);
  return out.bytes();
}

using FramingTest = ServerTest;

TEST_F(FramingTest, BrokenFramingDropsOnlyThatConnection) {
  const QByteArray head(11, '\1');
  // The oversized case sends just 11 bytes after its length, so the server must drop it on the
  // length alone rather than wait for the rest. The last case announces 11 bytes and sends 11,
  // which leaves its kind byte as the fault.
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"length below the head", LengthThen(10, head)},
      {"zero length", LengthThen(0, {})},
      {"oversized", LengthThen(server::kMaxFrameLength + 1, head)},
      {"unknown kind", LengthThen(11, QByteArray(1, '\x09') + QByteArray(10, '\0'))},
  };
  // Opened before the first case and kept through all of them: its answered requests show that
  // dropping one connection leaves others alone.
  RawClient bystander(srv().port(), srv().secret());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new connection for each case, as the server closes it at the end of every one.
    RawClient bad(srv().port(), srv().secret());
    ASSERT_TRUE(bad.connected());
    bad.SendBytes(c.bytes);
    EXPECT_TRUE(bad.WaitDisconnected());

    const uint32_t sequence = bystander.Request(server::kMicroblogCommand, EmptyReport());
    const auto reply = bystander.NextFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, sequence);
    EXPECT_EQ(ReplyResult(*reply, kUsageReportSub), server::kResultOk);
  }
}

TEST_F(FramingTest, LargestFrameIsStillServed) {
  RawClient client(srv().port(), srv().secret());
  const QByteArray report = EmptyReport();
  // Zeros fill the frame to exactly the limit, head included. Together with the oversized case
  // this pins the limit as inclusive: the maximum is served, one more is dropped.
  const QByteArray body = report + QByteArray(server::kMaxFrameLength - server::kFrameHeadBytes - report.size(), '\0');
  client.Request(server::kMicroblogCommand, body);
  const auto reply = client.NextFrame();
  ASSERT_TRUE(reply);
  // Accepted as a frame; the trailing zeros make the report itself unreadable.
  EXPECT_EQ(ReplyResult(*reply, kUsageReportSub), server::kResultMalformed);
  EXPECT_TRUE(client.connected());
}

TEST_F(FramingTest, FramesSplitAndJoinedAnyHowAreAnsweredInOrder) {
  RawClient client(srv().port());
  ASSERT_EQ(client.SignIn(10002, srv().secret()), server::kResultOk);
  // The three frames differ only in their sequence number and so are equally long, which makes a
  // third of the stream exactly the first frame.
  QByteArray stream;
  for (uint32_t sequence : {7u, 8u, 9u})
    stream +=
        server::EncodeFrame({server::FrameKind::kRequest, server::kMicroblogCommand, sequence, 10002, EmptyReport()});
  // The first frame a byte at a time, the other two in one write.
  const qsizetype first = stream.size() / 3;
  for (qsizetype i = 0; i < first; ++i) {
    client.SendBytes(stream.mid(i, 1));
    // Lets events run between the writes, so that the bytes can arrive apart instead of being
    // joined into one piece.
    SpinFor(0);
  }
  client.SendBytes(stream.mid(first));
  for (uint32_t sequence : {7u, 8u, 9u}) {
    const auto reply = client.NextFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->kind, server::FrameKind::kReply);
    EXPECT_EQ(reply->command, server::kMicroblogCommand);
    EXPECT_EQ(reply->sequence, sequence);
    EXPECT_EQ(reply->uin, 10002u);
  }
}

TEST_F(FramingTest, GarbledBodiesAreAnsweredAndTheServerCarriesOn) {
  RawClient client(srv().port(), srv().secret());
  const struct {
    const char* what;
    uint16_t command;
    QByteArray body;
    // The sub-command the reply must name: the requested one if the request header could be read,
    // otherwise 0, as for a header cut to 11 bytes.
    uint16_t echoed_sub;
    uint8_t result;
  } cases[] = {
      {"no body", server::kMicroblogCommand, {}, 0, server::kResultMalformed},
      {"header cut short", server::kMicroblogCommand, RequestHeader(kUsageReportSub).left(11), 0,
       server::kResultMalformed},
      {"report cut short", server::kMicroblogCommand, EmptyReport().chopped(1), kUsageReportSub,
       server::kResultMalformed},
      {"unknown sub-command", server::kMicroblogCommand, RequestHeader(0x7777), 0x7777, server::kResultUnknownCommand},
      {"unknown command", 0x7778, RequestHeader(kUsageReportSub), kUsageReportSub, server::kResultUnknownCommand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one connection, so a server that closed it on a bad body would fail the next
    // case.
    const uint32_t sequence = client.Request(c.command, c.body);
    const auto reply = client.NextFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sequence, sequence);
    EXPECT_EQ(reply->command, c.command);
    EXPECT_EQ(ReplyResult(*reply, c.echoed_sub), c.result);
  }
  client.Request(server::kMicroblogCommand, EmptyReport());
  const auto reply = client.NextFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, kUsageReportSub), server::kResultOk);
}

TEST_F(FramingTest, BigDataRequestsAreUnwrappedToTheirSubCommand) {
  RawClient client(srv().port(), srv().secret());
  client.Request(server::kBigDataCommand, BigData("key", RequestHeader(kEchoSub) + "rest"));
  auto reply = client.NextFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, kEchoSub), server::kResultOk);
  // Skips the reply header and the result byte, leaving what the handler wrote: the key, then the
  // rest of the inner packet.
  EXPECT_EQ(reply->body.mid(server::kReplyHeaderBytes + 1), "keyrest");

  // Makes the server answer 6 in place of the handler's own result.
  srv().controls().Add({server::kBigDataCommand, kEchoSub, server::ControlAction::kRefuse, 6, 1});
  client.Request(server::kBigDataCommand, BigData({}, RequestHeader(kEchoSub)));
  reply = client.NextFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, kEchoSub), 6);
  // The refused request is counted as well as the echoed one, and both under the inner
  // sub-command.
  EXPECT_EQ(srv().commands().RequestCount(server::kBigDataCommand, kEchoSub), 2);

  // Nine bytes are the 8 before the key and one of its three. The inner header is never reached,
  // so the reply names sub-command 0.
  client.Request(server::kBigDataCommand, BigData("key", RequestHeader(kEchoSub)).left(9));
  reply = client.NextFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, 0), server::kResultMalformed) << "the key is cut short";
}

TEST_F(FramingTest, PushesReachTheConnectionsOfTheirUin) {
  RawClient alice(srv().port(), srv().secret());
  RawClient ben(srv().port(), srv().secret());
  alice.Request(server::kMicroblogCommand, EmptyReport(), 10001);
  ben.Request(server::kMicroblogCommand, EmptyReport(), 10002);
  // Waiting for both answers makes sure the server has taken in both connections before the pushes
  // are counted.
  ASSERT_TRUE(alice.NextFrame());
  ASSERT_TRUE(ben.NextFrame());

  // Push returns how many connections it went to. The frame carries sequence 0, since it answers
  // no request.
  EXPECT_EQ(srv().commands().Push(10002, 0x1234, "hello"), 1);
  const auto push = ben.NextFrame();
  ASSERT_TRUE(push);
  EXPECT_EQ(push->kind, server::FrameKind::kPush);
  EXPECT_EQ(push->command, 0x1234);
  EXPECT_EQ(push->uin, 10002u);
  EXPECT_EQ(push->sequence, 0u);
  EXPECT_EQ(push->body, "hello");
  EXPECT_FALSE(alice.NextFrame(50));

  // Uin 0 addresses every connection, here both.
  EXPECT_EQ(srv().commands().Push(0, 0x1235, "all"), 2);
  EXPECT_TRUE(alice.NextFrame());
  EXPECT_TRUE(ben.NextFrame());
}

}  // namespace
}  // namespace server_test
