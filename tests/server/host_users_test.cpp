// The host's user-data handlers read their requests with the server's own reader:
// a body that breaks off or runs on is refused as unreadable, and a request for
// too many accounts is refused outright.

#include "server/handlers/commands.h"
#include "server/transport/byte_writer.h"
#include "server_harness.h"

namespace server_test {
namespace {

constexpr uint16_t kLoginDataSub = 0x0001;
constexpr uint16_t kAccountsSub = 0x0002;
constexpr uint16_t kProfileSub = 0x0003;

class HostUsersTest : public ServerTest {
 protected:
  // Opens a connection of its own for each call, so no case depends on an earlier one. No reply
  // gives nullopt, which equals no result code and fails the comparison.
  std::optional<uint8_t> Ask(uint16_t sub, const QByteArray& body, uint32_t uin = 10001) {
    RawClient client(srv().port(), srv().secret());
    client.Request(server::kHostUserCommand, RequestHeader(sub) + body, uin);
    std::optional<server::Frame> reply = client.NextFrame();
    if (!reply) return std::nullopt;
    return ReplyResult(*reply, sub);
  }
};

// Takes ints because values above 127, such as 0x86, would be a narrowing error in a list of
// signed chars.
QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes) out.append(static_cast<char>(b));
  return out;
}

TEST_F(HostUsersTest, BadBodiesAreRefusedAndGoodOnesAnswered) {
  // An accounts body is a 2-byte count of uins, 4 bytes for each, then a 2-byte count of ids, each
  // with a 2-byte length. 0x2712 is 10002, which exists, and 0x1869F is 99999, which does not: the
  // accounts request still succeeds for it, while the profile request is refused. 0x01F5 announces
  // 501 uins and sends none, yet the result is refused and not malformed, so the count is checked
  // before the uins are read. 0xC3 0x28 is a two-byte UTF-8 start without its continuation.
  const struct {
    const char* what;
    uint16_t sub;
    QByteArray body;
    uint8_t result;
  } cases[] = {
      {"accounts by one uin", kAccountsSub, Bytes({0, 1, 0, 0, 0x27, 0x12, 0, 0}), server::kResultOk},
      {"accounts of nobody it knows", kAccountsSub, Bytes({0, 1, 0, 1, 0x86, 0x9F, 0, 0}), server::kResultOk},
      {"accounts of one it knows and one not", kAccountsSub, Bytes({0, 2, 0, 1, 0x86, 0x9F, 0, 0, 0x27, 0x12, 0, 0}),
       server::kResultOk},
      {"a count with too few uins", kAccountsSub, Bytes({0, 3, 0, 0, 0x27, 0x12}), server::kResultMalformed},
      {"bytes after the body", kAccountsSub, Bytes({0, 0, 0, 0, 7}), server::kResultMalformed},
      {"too many uins", kAccountsSub, Bytes({0x01, 0xF5}), server::kResultRefused},
      {"an id that is not UTF-8", kAccountsSub, Bytes({0, 0, 0, 1, 0, 2, 0xC3, 0x28}), server::kResultMalformed},
      {"a profile", kProfileSub, Bytes({0, 0, 0x27, 0x12, 0, 0, 0, 0x02}), server::kResultOk},
      {"a profile cut short", kProfileSub, Bytes({0, 0, 0x27}), server::kResultMalformed},
      {"a profile of nobody", kProfileSub, Bytes({0, 1, 0x86, 0x9F, 0, 0, 0, 0}), server::kResultRefused},
      {"the sign-in data", kLoginDataSub, QByteArray(), server::kResultOk},
      {"the sign-in data with bytes", kLoginDataSub, Bytes({1}), server::kResultMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Ask(c.sub, c.body), c.result);
  }
  // No such account: its sign-in is refused, and so is what comes after it.
  RawClient stranger(srv().port());
  EXPECT_EQ(stranger.SignIn(99999, srv().secret()), server::kResultRefused);
  // The refused sign-in leaves the connection open, and this request gets a different result from
  // the sign-in's own.
  stranger.Request(server::kHostUserCommand, RequestHeader(kLoginDataSub), 99999);
  const std::optional<server::Frame> reply = stranger.NextFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, kLoginDataSub), server::kResultNotAllowed);
}

}  // namespace
}  // namespace server_test
