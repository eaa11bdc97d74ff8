// Timed requests against the real program, stopped and let go again: what waited past its deadline is answered as
// expired and not done, what is still in time and what came without a deadline are served as ever.

#include "server/handlers/commands.h"
#include "server/store/database.h"
#include "server/transport/byte_writer.h"
#include "server/transport/command_server.h"
#include "server_harness.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <signal.h>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001;
constexpr uint16_t kUsageReportSub = 0x11ef;
constexpr int kFlagsAt = 13;  // after the reply header and the result

// A usage report of one record: a request whose handler leaves a row behind.
QByteArray OneReport() {
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(kUsageReportSub));
  body.WriteU32(1);
  body.WriteU16(2028);
  body.WriteU32(kAnn);
  body.WriteU32(0x7F000001);
  body.WriteU16(1);
  body.WriteU16(4);
  body.WriteBytes("home");
  body.WriteU32(1);
  body.WriteU8(1);
  body.WriteU32(7);
  body.WriteU16(0);
  return body.bytes();
}

uint64_t NowMs() { return static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()); }

int64_t ReportsOf(server::Database& db, uint32_t sequence) {
  server::Statement q = db.Prepare("SELECT COUNT(*) FROM usage_reports WHERE request_seq = ?1");
  q.Bind(1, static_cast<int64_t>(sequence));
  return q.Step() ? q.ColumnInt(0) : -1;
}

TEST(TimedRequests, AStalledServerDropsWhatPassedItsDeadlineAndServesTheRest) {
  ChildServer program;
  ASSERT_NE(program.port(), 0);
  RawClient ann(program.port());
  ann.Send(server::Frame{server::FrameKind::kRequest, server::kHostUserCommand, 1, kAnn, SignInBody(program.Secret())});
  const std::optional<server::Frame> signed_in = ann.NextFrame();
  ASSERT_TRUE(signed_in);
  ASSERT_EQ(ReplyResult(*signed_in, server::kSignInSub), server::kResultOk);
  ASSERT_GT(signed_in->body.size(), kFlagsAt);
  EXPECT_EQ(signed_in->body[kFlagsAt] & server::kSignInTakesTimedRequests, server::kSignInTakesTimedRequests)
      << "the sign-in says that timed requests are taken";

  ASSERT_EQ(kill(static_cast<pid_t>(program.pid()), SIGSTOP), 0);
  constexpr int kShortMs = 300;
  const struct {
    server::FrameKind kind;
    uint64_t deadline;
    bool done;
  } sent[] = {
      {server::FrameKind::kTimedRequest, NowMs() + kShortMs, false},
      {server::FrameKind::kTimedRequest, NowMs() + 60'000, true},
      {server::FrameKind::kRequest, 0, true},  // as an older host sends it
  };
  uint32_t sequence = 1;
  for (const auto& s : sent) {
    server::Frame frame{s.kind, server::kMicroblogCommand, ++sequence, kAnn, OneReport()};
    frame.deadline_ms = s.deadline;
    ann.Send(frame);
  }
  SpinFor(2 * kShortMs);
  ASSERT_EQ(kill(static_cast<pid_t>(program.pid()), SIGCONT), 0);

  server::Database db;
  ASSERT_TRUE(db.Open(program.db()));
  for (uint32_t i = 0; i < std::size(sent); ++i) {
    SCOPED_TRACE(i);
    const std::optional<server::Frame> answer = ann.NextFrame();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sequence, i + 2);
    EXPECT_EQ(answer->command, server::kMicroblogCommand);
    if (sent[i].done) {
      EXPECT_EQ(answer->kind, server::FrameKind::kReply);
      EXPECT_EQ(ReplyResult(*answer, kUsageReportSub), server::kResultOk);
    } else {
      EXPECT_EQ(answer->kind, server::FrameKind::kExpired);
      EXPECT_TRUE(answer->body.isEmpty());
    }
    EXPECT_EQ(ReportsOf(db, i + 2), sent[i].done ? 1 : 0);
  }
  EXPECT_TRUE(program.Errors().contains("its deadline passed")) << program.Errors().toStdString();
}

}  // namespace
}  // namespace server_test
