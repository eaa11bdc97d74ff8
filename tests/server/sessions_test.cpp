// What one account's connection may reach: its own session keys, each host of the account keeping its pair, and
// only the messages the account may see.

#include "server/handlers/commands.h"
#include "server/handlers/session_keys.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server_harness.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001;
constexpr uint32_t kBen = 10002;
constexpr uint32_t kCyd = 10003;
constexpr uint16_t kKeysSub = 0x0008;
constexpr uint16_t kPraiseSub = 0x11b4;
constexpr uint8_t kNoSuchMessage = 4;

struct Keys {
  QByteArray signature;
  QByteArray web_key;
  // The uin is the caller's choice and not part of the keys, so a test can present one account's
  // keys under another's name.
  QByteArray Cookie(uint32_t uin) const {
    return "clientuin=" + QByteArray::number(uin) + "; clientkey=" + signature.toHex() + "; skey=" + web_key + ";";
  }
};

Keys AskKeys(RawClient& client, uint32_t uin) {
  client.Request(server::kHostUserCommand, RequestHeader(kKeysSub), uin);
  const std::optional<server::Frame> reply = client.NextFrame();
  Keys keys;
  // No answer and a refusal both give empty keys, so a test has to check for them first: two
  // failures would compare as equal.
  if (!reply || ReplyResult(*reply, kKeysSub) != server::kResultOk) return keys;
  server::ByteReader in(reply->body);
  // After the header and the result byte come two fields, each led by its 16-bit length.
  in.Skip(server::kReplyHeaderBytes + 1);
  uint16_t length = 0;
  in.ReadU16(length);
  in.ReadBytes(length, keys.signature);
  in.ReadU16(length);
  in.ReadBytes(length, keys.web_key);
  return keys;
}

using SessionsTest = ServerTest;

TEST_F(SessionsTest, EachHostOfAnAccountKeepsItsKeysWhenAnotherSignsIn) {
  // These are built directly because Client() hands back one connection for each uin, and the test
  // needs two for Ann.
  RawClient first(srv().port(), srv().secret());
  RawClient second(srv().port(), srv().secret());
  const Keys one = AskKeys(first, kAnn);
  const Keys two = AskKeys(second, kAnn);
  const Keys ben = AskKeys(Client(kBen), kBen);
  ASSERT_FALSE(one.signature.isEmpty());
  ASSERT_NE(one.signature, two.signature);
  EXPECT_EQ(server::CheckSessionCookie(srv().db(), one.Cookie(kAnn)), kAnn) << "the first host is still signed in";
  EXPECT_EQ(server::CheckSessionCookie(srv().db(), two.Cookie(kAnn)), kAnn);
  EXPECT_EQ(server::CheckSessionCookie(srv().db(), ben.Cookie(kAnn)), 0u) << "ben's keys do not speak for ann";
  // Both halves were given to Ann, but by different sign-ins, and a cookie has to carry a matching
  // pair.
  EXPECT_EQ(server::CheckSessionCookie(srv().db(), Keys{one.signature, two.web_key}.Cookie(kAnn)), 0u);

  // Keys go only to the account the connection signed in for.
  first.Request(server::kHostUserCommand, RequestHeader(kKeysSub), kBen);
  const std::optional<server::Frame> refused = first.NextFrame();
  ASSERT_TRUE(refused);
  // This connection has already signed in for Ann, so Request sent no second sign-in and the frame
  // named Ben on Ann's connection.
  EXPECT_EQ(ReplyResult(*refused, kKeysSub), server::kResultNotAllowed);
  EXPECT_EQ(server::CheckSessionCookie(srv().db(), ben.Cookie(kBen)), kBen) << "ben's session stands";
}

QByteArray Praise(uint32_t uin, uint32_t sender, uint64_t id) {
  server::ByteWriter out;
  out.WriteBytes(RequestHeader(kPraiseSub));
  out.WriteU32(uin);
  out.WriteU32(sender);
  out.WriteU64(id);
  out.WriteU32(sender);
  out.WriteU64(id);
  out.WriteU8(1);
  out.WriteU32(0);
  out.WriteString16(QString());
  out.WriteZeros(32);
  out.WriteU16(0);
  return out.bytes();
}

// The reply after its header: the result and what follows it.
QByteArray Ask(RawClient& client, uint32_t uin, const QByteArray& body) {
  client.Request(server::kMicroblogCommand, body, uin);
  // A push can arrive ahead of the reply, so pushes are dropped until another kind of frame comes
  // or a wait runs out.
  std::optional<server::Frame> reply = client.NextFrame();
  while (reply && reply->kind == server::FrameKind::kPush) reply = client.NextFrame();
  // The result byte is now at index 0. A missing reply gives an empty array, so callers check
  // isEmpty() before reading it.
  return reply ? reply->body.mid(server::kReplyHeaderBytes) : QByteArray();
}

TEST_F(SessionsTest, APrivateMessageIsPraisedOnlyByItsTwoPartiesAndIsOtherwiseNotThere) {
  // The message goes straight into the store, from Ben to Cyd, which leaves Ann as the outsider.
  const uint64_t secret = server::AddMessage(
      srv().db(), {.sender_uin = kBen, .time = 1, .type = server::kMessagePrivate, .text = "hi", .receiver_uin = kCyd});
  ASSERT_NE(secret, 0u);
  const QByteArray unknown = Ask(Client(kAnn), kAnn, Praise(kAnn, kBen, secret + 1000));
  ASSERT_FALSE(unknown.isEmpty());
  EXPECT_EQ(static_cast<uint8_t>(unknown[0]), kNoSuchMessage);
  // The whole answers are compared, not just the result bytes, so nothing in the refusal may tell
  // Ann that the message exists.
  EXPECT_EQ(Ask(Client(kAnn), kAnn, Praise(kAnn, kBen, secret)), unknown) << "the same refusal as an unknown id";
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM praises"), 0);
  // Ben is named as the sender in both rounds because he wrote the message; one praise from each
  // party makes the 2 rows counted afterwards.
  for (uint32_t party : {kBen, kCyd}) {
    const QByteArray answer = Ask(Client(party), party, Praise(party, kBen, secret));
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_EQ(static_cast<uint8_t>(answer[0]), server::kResultOk) << party;
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM praises"), 2);
}

}  // namespace
}  // namespace server_test
