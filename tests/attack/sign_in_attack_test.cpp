// The sign-in as another process of the machine meets it: who it lets in, with what it is shown.

#include "attack_peer.h"

#include <gtest/gtest.h>

namespace attack {
namespace {

constexpr uint8_t kResultOk = 0;
constexpr uint8_t kResultRefused = 1;
constexpr uint8_t kResultNotAllowed = 0xFB;
constexpr uint16_t kCountsSub = 0x0011;

// A request every signed-in account may send: the counts of the frame's own account.
std::optional<uint8_t> CountsResult(RawConnection& connection, uint32_t uin) {
  connection.Request(kHostUserCommand, uin, Body().Raw(RequestHeader(kCountsSub)).U16(0));
  const std::optional<cs::Frame> reply = connection.NextFrame();
  return reply ? ReplyResult(*reply, kCountsSub) : std::nullopt;
}

TEST(SignInAttack, AnAccountTheServerDoesNotKnowIsRefusedAndGetsNothingDone) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  RawConnection stranger(server.port());
  EXPECT_EQ(stranger.SignIn(99999, server.Secret()), kResultRefused);
  EXPECT_EQ(CountsResult(stranger, 99999), kResultNotAllowed);
  // The refusal leaves the connection free to sign in for an account the server has.
  EXPECT_EQ(stranger.SignIn(kAnn, server.Secret()), kResultOk);
  EXPECT_EQ(CountsResult(stranger, kAnn), kResultOk);
}

TEST(SignInAttack, TheSecretFileAsWrittenSignsIn) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  const Bytes file = server.SecretFile();
  ASSERT_EQ(file.back(), '\n');
  const struct {
    const char* what;
    Bytes secret;
    std::optional<uint8_t> result;
  } cases[] = {
      {"the whole file", file, kResultOk},
      {"its line", server.Secret(), kResultOk},
      {"with a Windows line end", server.Secret() + "\r\n", kResultOk},
      {"with two line ends", file + "\n", kResultRefused},
      {"with a space", server.Secret() + " ", kResultRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection connection(server.port());
    EXPECT_EQ(connection.SignIn(kAnn, c.secret), c.result);
  }
}

}  // namespace
}  // namespace attack
