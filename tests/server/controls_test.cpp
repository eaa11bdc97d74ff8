/*
 * Sends one-record usage reports over client connections and checks how rules, held answers,
 * control frames and seeded faults change what comes back. A report that reaches its handler adds
 * a row to usage_reports, so comparing row counts with received frames tells a withheld answer
 * from a request that was not handled. Rules are added on the server object or, in one test, by
 * control frames from a second connection. A rule must be in place before the request it is meant
 * for, and matching rules are used up in the order they were added.
 */
#include "server/handlers/commands.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/control_protocol.h"
#include "server/transport/faults.h"
#include "server/transport/sub_header.h"
#include "server_harness.h"

#include <QElapsedTimer>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace server_test {
namespace {

using server::ControlAction;
using server::ControlRule;

constexpr uint16_t kReportSub = 0x11ef;

// One record, so that a test can tell from the store whether the handler ran.
QByteArray OneRecordReport() {
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(kReportSub));
  body.WriteU32(1);
  body.WriteU16(2028);
  // Stays 10001 even where a test sends the frame for 10003: the connection's account goes by the
  // frame's uin, which is passed to Request.
  body.WriteU32(10001);
  body.WriteU32(0);
  body.WriteU16(1);
  body.WriteString16(QStringLiteral("home"));
  body.WriteU32(12);
  body.WriteU8(0);
  body.WriteU32(0);
  body.WriteString16(QString());
  return body.bytes();
}

// What the argument means depends on the action: the result byte for kRefuse, milliseconds for
// kDelay, a number of bytes for kAnswerInPart and kCutShort. By default the rule serves one
// request.
ControlRule Rule(ControlAction action, uint32_t argument = 0, uint32_t times = 1) {
  return ControlRule{server::kMicroblogCommand, kReportSub, action, argument, times};
}

class ControlsTest : public ServerTest {
 protected:
  // Counts all rows of the table, so tests take the count before a request and compare the
  // difference.
  int64_t Stored() { return CountRows("SELECT COUNT(*) FROM usage_reports"); }
};

TEST_F(ControlsTest, EachActionShapesTheAnswer) {
  const struct {
    const char* what;
    ControlRule rule;
    bool handler_runs;
    // Called once the request has been sent, with its sequence, to look at what the client
    // receives.
    std::function<void(RawClient&, uint32_t sequence)> check;
  } cases[] = {
      {"refuse", Rule(ControlAction::kRefuse, 7), false,
       [](RawClient& client, uint32_t sequence) {
         const auto reply = client.NextFrame();
         ASSERT_TRUE(reply);
         EXPECT_EQ(reply->sequence, sequence);
         EXPECT_EQ(ReplyResult(*reply, kReportSub), 7);
       }},
      {"delay", Rule(ControlAction::kDelay, 120), true,
       [](RawClient& client, uint32_t) {
         QElapsedTimer waited;
         waited.start();
         EXPECT_FALSE(client.NextFrame(60));
         EXPECT_TRUE(client.NextFrame());
         // The timer starts after the request was sent, so it may show a little less than the full
         // 120 ms; 110 leaves room for that.
         EXPECT_GE(waited.elapsed(), 110);
       }},
      {"answer in part", Rule(ControlAction::kAnswerInPart, server::kReplyHeaderBytes), true,
       [](RawClient& client, uint32_t) {
         const auto reply = client.NextFrame();
         ASSERT_TRUE(reply);
         // The body is cut but still arrives as a whole frame on an open connection, unlike in the
         // next case, where the byte stream itself stops.
         EXPECT_EQ(reply->body.size(), server::kReplyHeaderBytes) << "the result byte is cut off";
         EXPECT_TRUE(client.connected());
       }},
      {"cut short", Rule(ControlAction::kCutShort, 9), true,
       [](RawClient& client, uint32_t) {
         EXPECT_TRUE(client.WaitDisconnected());
         // Counted in raw bytes from the start of the frame, its head included, because the stream
         // ends after 9 bytes.
         EXPECT_EQ(client.raw().size(), 9);
       }},
      {"silent", Rule(ControlAction::kSilent), false,
       [](RawClient& client, uint32_t) {
         EXPECT_FALSE(client.NextFrame(100));
         EXPECT_TRUE(client.connected());
       }},
      {"garble", Rule(ControlAction::kGarbleFrame), false,
       [](RawClient& client, uint32_t) {
         // Read from the raw bytes: a length smaller than the frame head cannot belong to a real
         // frame, so there is none for NextFrame to return. The four bytes awaited are the 32-bit
         // length.
         ASSERT_TRUE(client.WaitRaw(4));
         server::ByteReader in(client.raw());
         uint32_t length = 0;
         in.ReadU32(length);
         EXPECT_LT(length, server::kFrameHeadBytes);
       }},
      {"oversize", Rule(ControlAction::kOversizeFrame), false,
       [](RawClient& client, uint32_t) {
         ASSERT_TRUE(client.WaitRaw(4));
         server::ByteReader in(client.raw());
         uint32_t length = 0;
         in.ReadU32(length);
         EXPECT_GT(length, server::kMaxFrameLength);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new connection for each case, because some cases close theirs or leave bytes in it that
    // cannot be read as frames.
    RawClient client(srv().port(), srv().secret());
    const int64_t before = Stored();
    // The rule names the report's own pair, so a sign-in, which goes under kHostUserCommand, does
    // not use it up.
    srv().controls().Add(c.rule);
    // Request is an argument here, so it has run before the check's body begins, and a timer
    // inside the check starts after sending.
    c.check(client, client.Request(server::kMicroblogCommand, OneRecordReport()));
    EXPECT_EQ(Stored() - before, c.handler_runs ? 1 : 0);
    EXPECT_TRUE(srv().controls().empty()) << "a rule for one request goes after it";
  }
}

TEST_F(ControlsTest, ReorderedAnswerFollowsTheNextOne) {
  RawClient client(srv().port(), srv().secret());
  srv().controls().Add(Rule(ControlAction::kReorder));
  const uint32_t first = client.Request(server::kMicroblogCommand, OneRecordReport());
  EXPECT_FALSE(client.NextFrame(50));
  // The rule served one request and is spent, so this one is answered plainly, and its answer lets
  // the first one go.
  const uint32_t second = client.Request(server::kMicroblogCommand, OneRecordReport());
  const auto a = client.NextFrame();
  const auto b = client.NextFrame();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->sequence, second);
  EXPECT_EQ(b->sequence, first);
}

TEST_F(ControlsTest, HeldAnswersWaitForTheirReleaseAndOtherPairsDoNot) {
  RawClient client(srv().port(), srv().secret());
  const int64_t before = Stored();
  srv().commands().HoldAnswers(server::kMicroblogCommand, kReportSub);
  const uint32_t held = client.Request(server::kMicroblogCommand, OneRecordReport());
  EXPECT_FALSE(client.NextFrame(100));
  EXPECT_EQ(Stored() - before, 1) << "the handler ran; only its answer waits";
  server::ByteWriter other;
  // Another sub-command on the same connection: its answer must overtake the held one, so a hold
  // blocks a pair and not the connection.
  other.WriteBytes(RequestHeader(0x1234));
  const uint32_t passing = client.Request(server::kMicroblogCommand, other.bytes());
  const auto first = client.NextFrame();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->sequence, passing);
  srv().commands().ReleaseHeldAnswers();
  const auto released = client.NextFrame();
  ASSERT_TRUE(released);
  EXPECT_EQ(released->sequence, held);
  const uint32_t after = client.Request(server::kMicroblogCommand, OneRecordReport());
  const auto plain = client.NextFrame();
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->sequence, after) << "nothing is held after the release";
}

TEST_F(ControlsTest, RulesMatchTheirPairAndCountDown) {
  RawClient client(srv().port(), srv().secret());
  srv().controls().Add(ControlRule{server::kMicroblogCommand, 0x2222, ControlAction::kRefuse, 5, 0});
  srv().controls().Add(Rule(ControlAction::kRefuse, 3, 2));
  // With nullopt the rule takes any sub-command. It stands behind the counted rule, so it gets its
  // turn on the third report, when that one's two uses are gone.
  srv().controls().Add(ControlRule{server::kMicroblogCommand, std::nullopt, ControlAction::kRefuse, 4, 1});
  // The rule for 0x2222 never matches a report; the counted one serves two, then the any-sub-command rule one.
  for (uint8_t expected : {3, 3, 4, 0}) {
    client.Request(server::kMicroblogCommand, OneRecordReport());
    const auto reply = client.NextFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyResult(*reply, kReportSub), expected);
  }
  EXPECT_FALSE(srv().controls().empty()) << "the rule for 0x2222 stays";
  srv().controls().Clear();
  EXPECT_TRUE(srv().controls().empty());
}

TEST_F(ControlsTest, ControlFramesSteerTheServerFromAnotherConnection) {
  RawClient steer(srv().port(), srv().secret());
  RawClient user(srv().port(), srv().secret());
  // Signs the user in for 10003, which the push below needs, and is the first of the two reports
  // counted there.
  user.Request(server::kMicroblogCommand, OneRecordReport(), 10003);
  ASSERT_TRUE(user.NextFrame());

  auto answer = [&](uint32_t sequence) {
    const auto frame = steer.NextFrame();
    EXPECT_TRUE(frame);
    // A missing answer gives -1, which equals no status, so the caller's comparison fails instead
    // of reading an absent frame.
    if (!frame) return std::pair<int, uint32_t>{-1, 0};
    EXPECT_EQ(frame->kind, server::FrameKind::kControl);
    EXPECT_EQ(frame->sequence, sequence);
    server::ByteReader in(frame->body);
    uint8_t status = 0;
    uint32_t value = 0;
    in.ReadU8(status);
    in.ReadU32(value);
    return std::pair<int, uint32_t>{status, value};
  };

  EXPECT_EQ(answer(steer.Control(server::ControlOp::kAddRule, server::EncodeRule(Rule(ControlAction::kRefuse, 9)))),
            std::pair(0, 0u));
  user.Request(server::kMicroblogCommand, OneRecordReport(), 10003);
  const auto refused = user.NextFrame();
  ASSERT_TRUE(refused);
  EXPECT_EQ(ReplyResult(*refused, kReportSub), 9);

  server::ByteWriter count;
  count.WriteU16(server::kMicroblogCommand);
  count.WriteU16(kReportSub);
  // Two reports were sent, one plain and one refused by the rule: a refused request counts as
  // well.
  EXPECT_EQ(answer(steer.Control(server::ControlOp::kCountRequests, count.bytes())), std::pair(0, 2u));

  server::ByteWriter push;
  push.WriteU32(10003);
  push.WriteU16(0x4444);
  push.WriteBytes("news");
  EXPECT_EQ(answer(steer.Control(server::ControlOp::kPush, push.bytes())), std::pair(0, 1u));
  const auto pushed = user.NextFrame();
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->kind, server::FrameKind::kPush);
  EXPECT_EQ(pushed->body, "news");

  QByteArray bad_rule = server::EncodeRule(Rule(ControlAction::kRefuse));
  // Index 5 is where EncodeRule puts the action. If the fields before it change, this index has to
  // move with them.
  bad_rule[5] = '\x63';  // no such action
  EXPECT_EQ(answer(steer.Control(server::ControlOp::kAddRule, bad_rule)).first,
            static_cast<int>(server::ControlStatus::kMalformed));
  EXPECT_EQ(answer(steer.Control(static_cast<server::ControlOp>(99), {})).first,
            static_cast<int>(server::ControlStatus::kUnknownOp));
  // The refusing rule was used up by its one request, and the malformed one must not have been
  // stored.
  EXPECT_TRUE(srv().controls().empty());
}

TEST_F(ControlsTest, TheFaultModeMixesPlainLateRefusedAndMissingAnswersBehindTheRules) {
  srv().commands().SetFaults(42);
  srv().controls().Add(Rule(ControlAction::kRefuse, 3));
  RawClient client(srv().port(), srv().secret());
  constexpr int kRequests = 60;
  std::set<uint32_t> sent;
  for (int i = 0; i < kRequests; ++i) sent.insert(client.Request(server::kMicroblogCommand, OneRecordReport()));
  std::map<uint32_t, uint8_t> results;
  // Waits twice the longest delay for each frame, so the loop ends when nothing more is due and
  // not while a late answer is on its way.
  while (const auto reply = client.NextFrame(2 * server::Faults::kMaxDelayMs)) {
    // 0xEE marks a reply whose result cannot be read; being nonzero, it counts as refused below.
    results[reply->sequence] = ReplyResult(*reply, kReportSub).value_or(0xEE);
  }
  // The set is sorted, so its first element is the first request sent as long as sequences rise. A
  // missing answer would read as 0 here and fail.
  EXPECT_EQ(results[*sent.begin()], 3) << "a rule goes before the faults";
  int plain = 0, refused = 0;
  for (const auto& [sequence, result] : results) (result == 0 ? plain : refused)++;
  EXPECT_GT(plain, kRequests / 4);
  // The rule's own refusal is among these, so more than 1 is needed to show that the faults
  // refused something too. Likewise, plain must exceed 60 / 4 = 15.
  EXPECT_GT(refused, 1);
  EXPECT_LT(static_cast<int>(results.size()), kRequests) << "some answers never come";

  // The same seed draws the same faults.
  server::Faults a(7), b(7);
  for (int i = 0; i < 100; ++i) {
    const auto x = a.Next(server::kMicroblogCommand, kReportSub);
    const auto y = b.Next(server::kMicroblogCommand, kReportSub);
    // ASSERT, because the comparison below reads y whenever x has a value; going on with just one
    // of them set would read an empty optional.
    ASSERT_EQ(x.has_value(), y.has_value());
    if (x) {
      EXPECT_EQ(std::pair(x->action, x->argument), std::pair(y->action, y->argument));
    }
  }
}

}  // namespace
}  // namespace server_test
