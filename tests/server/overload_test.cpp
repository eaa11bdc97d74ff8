// The server under a flood of connections that pipeline work and vanish, and streams that end in garbage: the
// honest client is still answered at once, memory comes back, and nothing answered is lost on the way out.

#include "server/handlers/commands.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"
#include "server_harness.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001;
constexpr uint16_t kLoginDataSub = 0x0001;
constexpr int kConnections = 3000;
constexpr int kWave = 250;
constexpr int kFramesEach = 40;
constexpr long kMemorySlackKb = 20 * 1024;
constexpr int kAnswerWithinMs = 1000;
constexpr int kSettleMs = 5000;

int ConnectTo(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// A sign-in and then the sign-in data asked again and again, all in one write.
QByteArray PipelinedSignIns(const QByteArray& secret) {
  QByteArray burst =
      server::EncodeFrame({server::FrameKind::kRequest, server::kHostUserCommand, 1, kAnn, SignInBody(secret)});
  for (uint32_t sequence = 2; sequence <= kFramesEach; ++sequence) {
    burst += server::EncodeFrame(
        {server::FrameKind::kRequest, server::kHostUserCommand, sequence, kAnn, RequestHeader(kLoginDataSub)});
  }
  return burst;
}

// The time the sign-in of a new connection took to be answered, in ms; -1 when it was not answered in time.
qint64 SignInTime(ChildServer& program) {
  QElapsedTimer took;
  took.start();
  RawClient client(program.port());
  return client.SignIn(kAnn, program.Secret()) == server::kResultOk ? took.elapsed() : -1;
}

TEST(Overload, ConnectionsThatPipelineAndVanishLeaveANewClientAnsweredAndMemoryBack) {
  ChildServer program({}, MeasuredChildEnvironment());
  ASSERT_NE(program.port(), 0);
  ASSERT_GE(SignInTime(program), 0);
  const long before = program.ResidentKb();
  ASSERT_GT(before, 0);

  const QByteArray burst = PipelinedSignIns(program.Secret());
  for (int sent = 0; sent < kConnections; sent += kWave) {
    std::vector<int> wave;
    for (int i = 0; i < kWave; ++i) {
      const int fd = ConnectTo(program.port());
      if (fd < 0) continue;
      // A connection the server closed at once (over its limits) takes nothing; that is all right.
      [[maybe_unused]] const ssize_t written =
          send(fd, burst.constData(), static_cast<size_t>(burst.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
      wave.push_back(fd);
    }
    for (const int fd : wave) close(fd);
  }
  const qint64 answered = SignInTime(program);
  EXPECT_GE(answered, 0) << "the new client's sign-in was answered";
  EXPECT_LT(answered, kAnswerWithinMs);

  long after = program.ResidentKb();
  QElapsedTimer settle;
  settle.start();
  while (after - before > kMemorySlackKb + kQuarantineKb && settle.elapsed() < kSettleMs) {
    SpinFor(100);
    after = program.ResidentKb();
  }
  EXPECT_LE(after - before, kMemorySlackKb + kQuarantineKb) << "before " << before << " kB, after " << after << " kB";
  EXPECT_GE(SignInTime(program), 0) << "the server carries on";
}

TEST(Overload, AGoodFrameBeforeGarbageIsAnsweredBeforeTheConnectionCloses) {
  ChildServer program;
  ASSERT_NE(program.port(), 0);
  RawClient client(program.port());
  ASSERT_EQ(client.SignIn(kAnn, program.Secret()), server::kResultOk);
  server::ByteWriter garbage;
  garbage.WriteU32(3);  // a length below the frame head
  garbage.WriteZeros(64);
  client.SendBytes(server::EncodeFrame(
                       {server::FrameKind::kRequest, server::kHostUserCommand, 5, kAnn, RequestHeader(kLoginDataSub)}) +
                   garbage.bytes());
  const std::optional<server::Frame> reply = client.NextFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->sequence, 5u);
  EXPECT_EQ(ReplyResult(*reply, kLoginDataSub), server::kResultOk);
  EXPECT_TRUE(client.WaitDisconnected());
}

// Requests the handlers cannot serve, of both kinds the log tells of (no handler, a body that does not read), fill
// the log with no more than the shared limit allows, and the honest request after them is answered.
TEST(Overload, BadRequestsWriteAFewLogLinesOnly) {
  ChildServer program;
  ASSERT_NE(program.port(), 0);
  RawClient client(program.port(), program.Secret());
  constexpr int kBadEach = 100;
  constexpr uint16_t kNoSuchSub = 0x7ffe;
  constexpr uint16_t kUserRightsSub = 0xf760;
  for (int i = 0; i < kBadEach; ++i) {
    client.Request(server::kHostUserCommand, RequestHeader(kNoSuchSub), kAnn);
    client.Request(server::kMicroblogCommand, RequestHeader(kUserRightsSub), kAnn);  // without its body
  }
  const uint32_t honest = client.Request(server::kHostUserCommand, RequestHeader(kLoginDataSub), kAnn);
  std::optional<server::Frame> reply;
  for (int i = 0; i <= 2 * kBadEach && (!reply || reply->sequence != honest); ++i) reply = client.NextFrame();
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->sequence, honest);
  EXPECT_EQ(ReplyResult(*reply, kLoginDataSub), server::kResultOk);
  SpinFor(200);
  const QString log = program.Errors();
  const qsizetype lines = log.count(QStringLiteral("nothing handles")) + log.count(QStringLiteral("unreadable"));
  EXPECT_GT(lines, 0) << log.toStdString();
  EXPECT_LE(lines, server::LogLimiter::kLinesPerWindow) << log.toStdString();
}

}  // namespace
}  // namespace server_test
