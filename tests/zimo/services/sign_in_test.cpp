// The host's link signs in first on every connection it makes, so that the server answers what was queued before
// the connection came; with a secret that is not the server's, the server answers nothing for the account.

#include "zimo/services/sign_in.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/taskline/manual_clock.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "tests/zimo/services/cs_test_peer.h"
#include "zimo/services/cs_link.h"

namespace {

using cs_test::WaitFor;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kUin = 10001;
constexpr std::uint16_t kMicroblog = 0x165;
constexpr std::size_t kResultAt = 12;
constexpr std::uint8_t kNotAllowed = 0xFB;

// A usage report without records, in the request header's form.
Bytes EmptyReport() {
  return {0x11, 0xef, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x07, 0xec, 0, 0, 0x27, 0x11, 0x7f, 0, 0, 1};
}

class SignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    StartServer();
  }
  void StartServer() {
    server::ServerOptions options;
    options.db_path = dir_.filePath("server.db");
    options.port = port_;
    server_ = std::make_unique<server::SkribServer>(options);
    QString error;
    ASSERT_TRUE(server_->Start(error)) << error.toStdString();
    port_ = server_->port();
  }
  std::shared_ptr<zimo::CsLink> Link(const std::string& secret) {
    zimo::CsLinkOptions options;
    options.port = port_;
    options.uin = kUin;
    options.reconnect_delay = std::chrono::milliseconds(1);
    zimo::UseSignIn(&options, secret);
    return zimo::CsLink::Create(options);
  }
  // The result byte of a report sent on `link`; none when no answer came.
  std::optional<std::uint8_t> Report(zimo::CsLink& link) {
    std::optional<std::uint8_t> result;
    bool answered = false;
    link.Send(kMicroblog, EmptyReport(), nullptr, [&](const cs::Frame* reply) {
      answered = true;
      if (reply && reply->body.size() > kResultAt) result = reply->body[kResultAt];
    });
    EXPECT_TRUE(WaitFor([&] {
      clock_.RunPending();
      return answered;
    }));
    return result;
  }

  Taskline::ManualClock clock_;
  QTemporaryDir dir_;
  uint16_t port_ = 0;
  std::unique_ptr<server::SkribServer> server_;
};

TEST_F(SignInTest, EveryConnectionSignsInBeforeWhatWasQueued) {
  std::string error;
  const std::string secret = zimo::ReadSignInSecret(server_->secret_path().toStdString(), &error);
  ASSERT_FALSE(secret.empty()) << error;
  auto link = Link(secret);
  EXPECT_EQ(Report(*link), 0) << "sent before the connection came";
  EXPECT_EQ(server_->commands().connection_count(), 1);

  // A restarted server takes the same secret; the new connection signs in again.
  server_.reset();
  ASSERT_TRUE(WaitFor([&] { return !link->connected(); }));
  StartServer();
  ASSERT_TRUE(WaitFor([&] {
    clock_.Advance(2);
    return link->connected();
  }));
  EXPECT_EQ(Report(*link), 0);
  link->Shutdown();
}

TEST_F(SignInTest, AnotherSecretIsRefusedAndNothingIsAnsweredForTheAccount) {
  auto link = Link(std::string(64, 'a'));
  // Refused when its answer came with the sign-in's, else never answered: the refused connection is closed.
  const std::optional<std::uint8_t> result = Report(*link);
  EXPECT_TRUE(!result || *result == kNotAllowed);
  link->Shutdown();

  std::string error;
  EXPECT_TRUE(zimo::ReadSignInSecret(dir_.filePath("missing.secret").toStdString(), &error).empty());
  EXPECT_NE(error.find("missing.secret"), std::string::npos);
}

// The sign-in leaves with the connect itself, before the event loop turns again: at a start the loop may be busy
// long after the connect, and a server beside a crowd of connections waits only so long for a connection's first
// bytes. A plain listener on this machine sees it while the host's thread is still inside the call.
TEST(SignInFirstWrite, TheSignInLeavesBeforeTheEventLoopTurns) {
  ui::EnsureApp();
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  zimo::CsLinkOptions options;
  options.port = ntohs(address.sin_port);
  options.uin = kUin;
  zimo::UseSignIn(&options, std::string(64, 'b'));
  auto link = zimo::CsLink::Create(options);
  link->Connect();
  // From here on nothing runs the event loop.
  pollfd waiting{listener, POLLIN, 0};
  ASSERT_EQ(poll(&waiting, 1, 1000), 1) << "the connection came";
  const int accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  pollfd reading{accepted, POLLIN, 0};
  std::vector<std::uint8_t> received(4096);
  ssize_t got = 0;
  if (poll(&reading, 1, 1000) == 1) got = recv(accepted, received.data(), received.size(), 0);
  EXPECT_GT(got, 0) << "the sign-in came while the host's thread was still in the call";
  if (got > 0) {
    cs::FrameReader reader;
    reader.Feed(received.data(), static_cast<std::size_t>(got));
    cs::Frame frame;
    ASSERT_EQ(reader.Next(&frame), cs::FrameReader::Result::kFrame);
    EXPECT_EQ(frame.command, zimo::kSignInCommand);
    EXPECT_EQ(frame.uin, kUin);
  }
  link->Shutdown();
  close(accepted);
  close(listener);
}

// A refused sign-in closes its connection, and the link tries again after its delay; the log says so once, in the
// words of what happened, however often the server refuses, and never calls the refused connection up.
TEST(SignInRefusal, ARefusedSignInIsLoggedOnceAndItsConnectionIsNotCalledUp) {
  ui::EnsureApp();
  constexpr std::uint32_t kUnknown = 424242;
  constexpr int kTries = 6;
  support::TestWorld world{{.uin = kUnknown}};
  auto sign_ins = [&] { return world.server().commands().RequestCount(zimo::kSignInCommand, zimo::kSignInSub); };
  ASSERT_TRUE(world.RunUntil([&] { return sign_ins() >= 1; }));
  for (int i = 2; i <= kTries; ++i) {
    world.Advance(zimo::kCsReconnectDelay);
    ASSERT_TRUE(world.RunUntil([&] { return sign_ins() >= i; })) << "try " << i;
  }
  const std::string log = world.LogText();
  auto count = [&](const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("the server refused the sign-in for account 424242"), 1) << log;
  EXPECT_EQ(count("no working connection to "), 1) << log;
  EXPECT_EQ(count("connected to "), 0) << "no refused connection is called connected\n" << log;
  EXPECT_EQ(count(" lost"), 0) << log;
}

// A sign-in that does not go through is logged with what the host knows, the account and the server's result, and
// blames no cause that the result does not name.
TEST(SignInRefusal, TheLogNamesTheAccountAndTheResult) {
  ui::EnsureApp();
  constexpr std::uint32_t kUnknown = 424242;
  support::TestWorld world{{.uin = kUnknown}};
  const std::string refused = "the server refused the sign-in for account 424242 (result 1, ";
  ASSERT_TRUE(world.RunUntil([&] { return world.LogText().find(refused) != std::string::npos; }))
      << "the server does not know the account";
  EXPECT_EQ(world.LogText().find("its secret is not the one"), std::string::npos);

  // The server's other answers, as they reach the link.
  zimo::CsLinkOptions options;
  zimo::UseSignIn(&options, "secret");
  Bytes header(kResultAt, 0);
  auto with = [&](std::vector<std::uint8_t> tail) {
    Bytes body = header;
    body.insert(body.end(), tail.begin(), tail.end());
    return body;
  };
  const struct {
    Bytes body;
    const char* line;
  } answers[] = {
      {with({0xFE}), "the server could not read the sign-in for account 424242 (result 0xFE)"},
      {with({}), "the server's answer to the sign-in for account 424242 has no result"},
      {with({0x07}), "the server did not take the sign-in for account 424242 (result 0x07)"},
  };
  for (const auto& answer : answers) {
    const cs::Frame reply{cs::FrameKind::kReply, zimo::kSignInCommand, 1, kUnknown, answer.body};
    EXPECT_FALSE(options.on_sign_in(&reply).taken) << answer.line;
    EXPECT_NE(world.LogText().find(answer.line), std::string::npos) << answer.line;
  }
}

}  // namespace
