// The sign-in as another process of the machine meets it: who it lets in, with what it is shown.

#include "attack_peer.h"

#include <QByteArray>
#include <QMessageAuthenticationCode>

#include <ctime>

#include <gtest/gtest.h>

namespace attack {
namespace {

constexpr uint8_t kResultOk = 0;
constexpr uint8_t kResultRefused = 1;
constexpr uint8_t kResultNotAllowed = 0xFB;
constexpr uint16_t kCountsSub = 0x0011;
constexpr uint16_t kSessionKeysSub = 0x0008;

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

// The web key of a new session of `uin`, as the host gets it at its sign-in.
Bytes WebKey(RawConnection& connection, uint32_t uin) {
  connection.Request(kHostUserCommand, uin, RequestHeader(kSessionKeysSub));
  const std::optional<cs::Frame> reply = connection.NextReply();
  if (!reply || ReplyResult(*reply, kSessionKeysSub) != kResultOk) return {};
  const Bytes body(reply->body.begin(), reply->body.end());
  size_t at = kReplyHeaderBytes + 1;
  auto length = [&] {
    return static_cast<size_t>(static_cast<uint8_t>(body[at]) << 8 | static_cast<uint8_t>(body[at + 1]));
  };
  at += 2 + length();  // the signature
  return body.substr(at + 2, length());
}

// The page the file port gives for `/web/page` with the query.
Bytes WebPage(uint16_t http_port, const Bytes& query) {
  RawConnection http(http_port);
  http.Write("GET /web/page?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  http.WaitClosed();
  return http.received();
}

TEST(SignInAttack, ASignedWebAddressExpires) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  RawConnection ann(server.port());
  ASSERT_EQ(ann.SignIn(kAnn, server.Secret()), kResultOk);
  const Bytes key = WebKey(ann, kAnn);
  ASSERT_FALSE(key.empty());
  const long long now = std::time(nullptr);
  const struct {
    const char* what;
    long long time;
    bool signed_in;
  } cases[] = {
      {"just signed", now, true},
      {"signed ten minutes ago", now - 600, true},
      {"signed in 1970", 1, false},
      {"signed an hour ago", now - 3600, false},
      {"signed for an hour ahead", now + 3600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray message = QByteArray::number(kAnn) + ':' + QByteArray::number(c.time);
    const QByteArray sign =
        QMessageAuthenticationCode::hash(message, QByteArray::fromStdString(key), QCryptographicHash::Sha256).toHex();
    const Bytes page =
        WebPage(server.http_port(), "uin=10001&t=" + std::to_string(c.time) + "&sign=" + sign.toStdString());
    EXPECT_NE(page.find(c.signed_in ? "Signed in as 10001" : "Not signed in"), Bytes::npos) << page;
  }
}

}  // namespace
}  // namespace attack
