// The host's link sends timed requests to a server that takes them, so that a request it answered with nothing is not
// done later by a server that was stalled: against the real program, stopped and let go again, and against a peer
// that speaks the older framing.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "platform/taskline/manual_clock.h"
#include "server/store/database.h"
#include "support/child_program.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "tests/zimo/services/cs_test_peer.h"
#include "zimo/services/cs_link.h"
#include "zimo/services/sign_in.h"

namespace {

using namespace std::chrono_literals;
using cs_test::WaitFor;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kUin = 10001;
constexpr std::uint16_t kMicroblog = 0x165;
constexpr std::size_t kResultAt = 12;
constexpr auto kTimeout = 1000ms;
constexpr auto kServerStart = 20s;

// A usage report of one record: its handler leaves a row under the request's sequence.
Bytes OneReport() {
  return {0x11, 0xef, 0, 1, 1, 0, 0, 0,   0,   0,   0,   0, 0, 0, 0, 1, 0x07, 0xec, 0, 0, 0x27, 0x11, 0x7f,
          0,    0,    1, 0, 1, 0, 4, 'h', 'o', 'm', 'e', 0, 0, 0, 1, 1, 0,    0,    0, 7, 0,    0};
}

// Runs the event loop for `ms` of real time: the server reads the system's clock.
void RunFor(std::chrono::milliseconds ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms.count()) WaitFor([&] { return timer.elapsed() >= ms.count(); });
}

struct Outcome {
  bool answered = false;
  std::optional<std::uint8_t> result;  // none: answered with nothing
};

class TimedRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }

  std::shared_ptr<zimo::CsLink> Link(std::uint16_t port, const std::string& secret) {
    zimo::CsLinkOptions options;
    options.port = port;
    options.uin = kUin;
    options.timeout = kTimeout;
    zimo::UseSignIn(&options, secret);
    return zimo::CsLink::Create(options);
  }
  std::uint32_t Send(zimo::CsLink& link, Outcome* out) {
    return link.Send(kMicroblog, OneReport(), nullptr, [out](const cs::Frame* reply) {
      out->answered = true;
      if (reply && reply->body.size() > kResultAt) out->result = reply->body[kResultAt];
    });
  }

  Taskline::ManualClock clock_;
};

TEST_F(TimedRequestTest, WhatTimedOutOnAStalledServerIsNotDoneWhenItComesBack) {
  QTemporaryDir dir;
  const std::filesystem::path db = dir.filePath("server.db").toStdString();
  support::ChildProgram server;
  ASSERT_TRUE(server.Start(support::BuildBin() / "skrib-server", {"--db", QString::fromStdString(db.string())},
                           QProcessEnvironment::systemEnvironment(), dir.filePath("server.log").toStdString()));
  const QStringList ports = server.WaitForLine("listening on ", kServerStart).split(u' ');
  ASSERT_EQ(ports.size(), 4);
  std::string error;
  const std::string secret = zimo::ReadSignInSecret(dir.filePath("server.secret").toStdString(), &error);
  ASSERT_FALSE(secret.empty()) << error;
  auto link = Link(static_cast<std::uint16_t>(ports[2].toUInt()), secret);
  const auto pid = static_cast<pid_t>(server.pid());
  struct Resume {
    pid_t pid;
    ~Resume() { kill(pid, SIGCONT); }
  } resume{pid};

  Outcome first;
  Send(*link, &first);
  ASSERT_TRUE(WaitFor([&] { return first.answered; }));
  ASSERT_EQ(first.result, 0);

  // Stalled past the deadline: the host gives up, and the server, let go, does nothing of it.
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  Outcome late;
  const std::uint32_t late_sequence = Send(*link, &late);
  RunFor(kTimeout);
  EXPECT_FALSE(late.answered);
  clock_.Advance(kTimeout.count());
  EXPECT_TRUE(late.answered);
  EXPECT_FALSE(late.result) << "answered with nothing, as a time-out";
  ASSERT_EQ(kill(pid, SIGCONT), 0);

  // Stalled for less: the server does it and its answer comes in time.
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  Outcome in_time;
  const std::uint32_t in_time_sequence = Send(*link, &in_time);
  RunFor(kTimeout / 10);
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  ASSERT_TRUE(WaitFor([&] { return in_time.answered; }));
  EXPECT_EQ(in_time.result, 0);

  server::Database store;
  ASSERT_TRUE(store.Open(QString::fromStdString(db.string())));
  auto rows = [&](std::uint32_t sequence) {
    server::Statement q =
        store.Prepare("SELECT COUNT(*) FROM usage_reports WHERE sender_uin = ?1 AND request_seq = ?2");
    q.Bind(1, static_cast<int64_t>(kUin)).Bind(2, static_cast<int64_t>(sequence));
    return q.Step() ? q.ColumnInt(0) : -1;
  };
  EXPECT_EQ(rows(late_sequence), 0);
  EXPECT_EQ(rows(in_time_sequence), 1);
  link->Shutdown();
}

// The sign-in's answer decides the kind of what follows it; what goes before it goes plain. A refused sign-in closes
// its connection: what was sent on it ends unanswered.
TEST_F(TimedRequestTest, TheKindFollowsWhatTheSignInSaysAndAnExpiredAnswerEndsTheRequestAtOnce) {
  const struct {
    const char* what;
    Bytes sign_in_reply;
    cs::FrameKind kind;
  } cases[] = {
      {"a server that takes them", {0, 9, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, cs::FrameKind::kTimedRequest},
      {"an older server", {0, 9, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, cs::FrameKind::kRequest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cs_test::TestPeer peer;
    ASSERT_TRUE(peer.Listen());
    auto link = Link(peer.port(), "secret");
    Outcome early, outcome;
    Send(*link, &early);
    ASSERT_TRUE(peer.WaitForRequests(2));
    EXPECT_EQ(peer.requests[1].kind, cs::FrameKind::kRequest) << "sent before the sign-in's answer";
    peer.Reply(peer.requests[0], c.sign_in_reply);
    ASSERT_TRUE(WaitFor([&] { return link->pending() == 1; }));
    const auto sent_at = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
    Send(*link, &outcome);
    ASSERT_TRUE(peer.WaitForRequests(3));
    const cs::Frame request = peer.requests[2];
    EXPECT_EQ(request.kind, c.kind);
    if (c.kind == cs::FrameKind::kTimedRequest) {
      // Four fifths of the time-out, on the system's clock.
      EXPECT_GE(request.deadline_ms, sent_at + 800);
      EXPECT_LE(request.deadline_ms, static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()) + 800);
      peer.Write(cs::Frame{cs::FrameKind::kExpired, request.command, request.sequence, kUin, {}});
      ASSERT_TRUE(WaitFor([&] { return outcome.answered; })) << "before the time-out";
      EXPECT_FALSE(outcome.result);
      EXPECT_FALSE(early.answered);
    }
    link->Shutdown();
  }

  cs_test::TestPeer peer;
  ASSERT_TRUE(peer.Listen());
  auto link = Link(peer.port(), "secret");
  Outcome early;
  Send(*link, &early);
  ASSERT_TRUE(peer.WaitForRequests(2));
  peer.Reply(peer.requests[0], {0, 9, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1});
  ASSERT_TRUE(WaitFor([&] { return early.answered; }));
  EXPECT_FALSE(early.result);
  EXPECT_FALSE(link->connected());
  link->Shutdown();
}

}  // namespace
