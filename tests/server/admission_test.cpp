// Who may do what on the command port: control frames only on a server started for tests, and nothing for an
// account before a sign-in that shows the secret kept beside the database.

#include "server/handlers/commands.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/sign_in_secret.h"
#include "server_harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001;
constexpr uint32_t kBen = 10002;
constexpr uint16_t kReportSub = 0x11ef;
constexpr uint16_t kCountsSub = 0x0011;

// A usage report without records: the smallest request that reaches a real handler.
QByteArray EmptyReport(uint32_t uin) {
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(kReportSub));
  body.WriteU32(1);
  body.WriteU16(2028);
  // This is the body's uin. Request takes the frame's uin separately, so a test can make the two
  // differ.
  body.WriteU32(uin);
  body.WriteU32(0x7F000001);
  return body.bytes();
}

// The result of a report for `uin` in a frame that names `frame_uin` (by default the same).
std::optional<uint8_t> Answer(RawClient& client, uint32_t uin, uint32_t frame_uin = 0) {
  // A frame_uin of 0 means "same as uin", so this helper cannot send a frame that names nobody. A
  // test that needs one builds the Frame by hand.
  const uint32_t sequence = client.Request(server::kMicroblogCommand, EmptyReport(uin), frame_uin ? frame_uin : uin);
  const std::optional<server::Frame> reply = client.NextFrame();
  if (!reply) return std::nullopt;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not compile
  // in a function that returns one.
  EXPECT_EQ(reply->sequence, sequence);
  return ReplyResult(*reply, kReportSub);
}

// The status byte of the control answer to `op`.
int ControlStatus(RawClient& client, server::ControlOp op, const QByteArray& body) {
  // Returns -1 when there is no answer, or when it is of another kind, has another sequence or is
  // empty. A real status byte lies in 0 to 255, so -1 fails any comparison with one.
  const uint32_t sequence = client.Control(op, body);
  const std::optional<server::Frame> answer = client.NextFrame();
  if (!answer || answer->kind != server::FrameKind::kControl || answer->sequence != sequence || answer->body.isEmpty())
    return -1;
  // The cast goes through uint8_t because char may be signed: a status byte of 0xFF would
  // otherwise widen to -1 and look like a missing answer.
  return static_cast<uint8_t>(answer->body[0]);
}

// Builds the body of a kPush frame: the account, the command, then the payload up to the end with
// no length before it. For "news" that is 4 + 2 + 4 = 10 bytes.
QByteArray PushTo(uint32_t uin, uint16_t command, const QByteArray& body) {
  server::ByteWriter out;
  out.WriteU32(uin);
  out.WriteU16(command);
  out.WriteBytes(body);
  return out.bytes();
}

TEST(ControlFrames, AServerNotStartedForTestsRefusesThemAndSaysSoOnce) {
  ChildServer program;
  ASSERT_NE(program.port(), 0);
  RawClient ann(program.port(), program.Secret());
  // An ordinary report works first, so that the silence and the refusals below are due to the
  // control frames and not to a broken connection.
  ASSERT_EQ(Answer(ann, kAnn), server::kResultOk);
  // This connection has no secret. The next test steers the same way and succeeds, so what decides
  // here is how the server was started, not a sign-in.
  RawClient steer(program.port());
  const int refused = static_cast<int>(server::ControlStatus::kNotAllowed);
  // A notice pushed to the user, a rule that would refuse everything, a count: none is taken.
  EXPECT_EQ(ControlStatus(steer, server::ControlOp::kPush, PushTo(kAnn, 0x0C06, QByteArray(3, '\1'))), refused);
  EXPECT_EQ(ControlStatus(steer, server::ControlOp::kAddRule,
                          server::EncodeRule({server::kMicroblogCommand, kReportSub, server::ControlAction::kSilent})),
            refused);
  // Four zero bytes are two 16-bit values, the size of the command and sub-command pair that a
  // count takes, so the refusal is not about a short body.
  EXPECT_EQ(ControlStatus(steer, server::ControlOp::kCountRequests, QByteArray(4, '\0')), refused);
  EXPECT_FALSE(ann.NextFrame(100)) << "no push reached the user";
  // Had the kSilent rule been taken, this report would get no answer at all and Answer would
  // return nullopt.
  EXPECT_EQ(Answer(ann, kAnn), server::kResultOk) << "no rule was added";
  EXPECT_TRUE(SpinUntil([&] { return program.Errors().contains("refusing control frames"); }));
  // Three frames were refused above. The extra wait gives a second copy of the message time to
  // arrive before the count is taken.
  SpinFor(100);
  EXPECT_EQ(program.Errors().count("refusing control frames"), 1) << program.Errors().toStdString();
}

TEST(ControlFrames, TheControlSwitchAndTheFaultModeLetThemIn) {
  // Either option alone has to be enough, so each gets a server of its own.
  for (const QStringList& options : {QStringList{"--control"}, QStringList{"--faults", "7"}}) {
    SCOPED_TRACE(options.join(' ').toStdString());
    ChildServer program(options);
    ASSERT_NE(program.port(), 0);
    RawClient ann(program.port(), program.Secret());
    // No report goes before the push here, so the sign-in is made outright. Without it no
    // connection would belong to kAnn and the push would reach nobody.
    ASSERT_TRUE(ann.SignIn(kAnn, program.Secret()) == server::kResultOk);
    RawClient steer(program.port());
    EXPECT_EQ(ControlStatus(steer, server::ControlOp::kPush, PushTo(kAnn, 0x4444, "news")), 0);
    const std::optional<server::Frame> push = ann.NextFrame();
    ASSERT_TRUE(push);
    EXPECT_EQ(push->body, "news");
  }
}

TEST(SignInSecret, IsKeptBesideTheDatabaseForTheServerUserAloneAndSurvivesARestart) {
  QTemporaryDir dir;
  const QString db = dir.filePath("state.db");
  const QString path = dir.filePath("state.secret");
  ASSERT_EQ(server::SecretPathFor(db), path);
  QByteArray first;
  {
    // The inner scope ends this server before the file is inspected and rewritten, and before
    // another server starts on the same database.
    server::SkribServer srv({0, 0, db});
    QString error;
    ASSERT_TRUE(srv.Start(error)) << error.toStdString();
    first = srv.secret();
    EXPECT_EQ(srv.secret_path(), path);
  }
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  // The mask keeps the permission bits and drops the file type: a regular file with mode 0100600
  // gives 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().trimmed(), first);
  file.close();
  EXPECT_EQ(first.size(), 64);

  // Kept while it is sound; a file others may read, or one that holds no secret, is replaced.
  const struct {
    // An empty text leaves the file's content alone, and kept tells whether the next server must
    // come up with the same secret.
    const char* what;
    QFileDevice::Permissions mode;
    QByteArray text;
    bool kept;
  } cases[] = {
      {"sound", QFileDevice::ReadOwner | QFileDevice::WriteOwner, {}, true},
      {"readable by all", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther, {}, false},
      {"garbage", QFileDevice::ReadOwner | QFileDevice::WriteOwner, "not a secret\n", false},
      {"empty", QFileDevice::ReadOwner | QFileDevice::WriteOwner, "\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Because an empty text skips the rewrite, the "empty" case has to write a newline. With ""
    // the old secret would stay in the file and be kept.
    if (!c.text.isEmpty()) {
      QFile rewrite(path);
      ASSERT_TRUE(rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate));
      rewrite.write(c.text);
    }
    ASSERT_TRUE(QFile::setPermissions(path, c.mode));
    server::SkribServer srv({0, 0, db});
    QString error;
    ASSERT_TRUE(srv.Start(error)) << error.toStdString();
    EXPECT_EQ(srv.secret() == first, c.kept);
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // Holds for replaced files too: the "readable by all" case starts from 0604 and must end at
    // 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A replaced secret becomes the one to compare with. Against an outdated value, the later
    // cases would differ even if the server had wrongly kept the file's secret.
    first = srv.secret();
  }
}

using SignInTest = ServerTest;

TEST_F(SignInTest, NothingIsAnsweredForAnAccountBeforeASignInWithTheSecret) {
  RawClient client(srv().port());
  EXPECT_EQ(Answer(client, kAnn), server::kResultNotAllowed) << "no sign-in yet";
  QByteArray wrong = srv().secret();
  // Changes one character and keeps the length. The choice between 'a' and 'b' makes sure that it
  // changes: a leading 'a' becomes 'b', anything else becomes 'a'.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  const struct {
    const char* what;
    QByteArray secret;
    uint32_t uin;
  } refused[] = {
      {"another secret", wrong, kAnn},
      {"no secret", {}, kAnn},
      {"the secret cut short", srv().secret().chopped(1), kAnn},
      {"no account", srv().secret(), 0},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(client.SignIn(c.uin, c.secret), server::kResultRefused);
    // Asked again on the same connection after each refusal: a failed sign-in must leave it open,
    // but still without an account.
    EXPECT_EQ(Answer(client, kAnn), server::kResultNotAllowed);
  }
  // A sign-in whose body does not read is malformed, and signs nobody in.
  client.Send(
      server::Frame{server::FrameKind::kRequest, server::kHostUserCommand, 5, kAnn, SignInBody(srv().secret()) + "x"});
  std::optional<server::Frame> reply = client.NextFrame();
  ASSERT_TRUE(reply);
  // The secret in that body was the right one; the extra "x" behind it is what makes the sign-in
  // malformed.
  EXPECT_EQ(ReplyResult(*reply, server::kSignInSub), server::kResultMalformed);
  EXPECT_EQ(Answer(client, kAnn), server::kResultNotAllowed);

  // Four refusals and one malformed attempt came before on this connection, and they must not stop
  // a correct sign-in.
  EXPECT_EQ(client.SignIn(kAnn, srv().secret()), server::kResultOk);
  EXPECT_EQ(Answer(client, kAnn), server::kResultOk);
  EXPECT_EQ(client.SignIn(kAnn, srv().secret()), server::kResultOk) << "again for the same account";
  EXPECT_EQ(Answer(client, kAnn), server::kResultOk);
}

TEST_F(SignInTest, AConnectionSpeaksForTheOneAccountThatSignedInOnIt) {
  RawClient ann(srv().port(), srv().secret());
  ASSERT_EQ(Answer(ann, kAnn), server::kResultOk);
  EXPECT_EQ(ann.SignIn(kBen, srv().secret()), server::kResultRefused) << "a second account on the connection";
  // A frame that names another account, whatever its body says, and one that names nobody.
  EXPECT_EQ(Answer(ann, kBen), server::kResultNotAllowed);
  // The body's uin is the second argument and the frame's the third: here the body names kAnn and
  // the frame kBen, and the next line swaps them.
  EXPECT_EQ(Answer(ann, kAnn, kBen), server::kResultNotAllowed);
  EXPECT_EQ(Answer(ann, kBen, kAnn), server::kResultOk) << "the body's own uin is the handler's to judge";
  {
    // Built by hand because Answer would replace a frame uin of 0 with the body's. The 9 is the
    // sequence, the 0 after it the uin.
    ann.Send(server::Frame{server::FrameKind::kRequest, server::kHostUserCommand, 9, 0,
                           RequestHeader(kCountsSub) + QByteArray(2, '\0')});
    const std::optional<server::Frame> reply = ann.NextFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyResult(*reply, kCountsSub), server::kResultNotAllowed);
  }
  EXPECT_EQ(Answer(ann, kAnn), server::kResultOk) << "the connection carries on";

  // Pushes go to signed-in connections alone, and only to those of their account.
  RawClient stranger(srv().port());
  RawClient ben(srv().port(), srv().secret());
  ASSERT_EQ(Answer(ben, kBen), server::kResultOk);
  // A uin of 0 addresses every signed-in account. The result is the number of connections reached:
  // ann and ben make 2, and stranger is not counted.
  EXPECT_EQ(srv().commands().Push(0, 0x4444, "all"), 2);
  EXPECT_EQ(srv().commands().Push(kBen, 0x4444, "ben"), 1);
  EXPECT_FALSE(stranger.NextFrame(100));
  // Takes the "all" push off the connection first, so that a frame met by the next check could
  // only be a stray one.
  ASSERT_TRUE(ann.NextFrame());
  EXPECT_FALSE(ann.NextFrame(50)) << "ben's push";
}

TEST_F(SignInTest, RefusalsKeepTheShapeOfTheirReply) {
  // The private and share publishes answer their sequence before the result byte.
  RawClient client(srv().port());
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(0x10c4));
  body.WriteU32(4242);
  // The body stops after its sequence, yet the expected result is "not allowed" and not
  // "malformed": admission is settled before the rest of the publish matters.
  client.Request(server::kMicroblogCommand, body.bytes(), kAnn);
  const std::optional<server::Frame> reply = client.NextFrame();
  ASSERT_TRUE(reply);
  server::ByteReader in(reply->body);
  // In a report's reply the result byte follows the header directly; here the four bytes of the
  // sequence stand between them, so the fields are read by hand in that order.
  in.Skip(server::kReplyHeaderBytes);
  uint32_t sequence = 0;
  uint8_t result = 0;
  in.ReadU32(sequence);
  in.ReadU8(result);
  EXPECT_EQ(sequence, 4242u);
  EXPECT_EQ(result, server::kResultNotAllowed);
}

}  // namespace
}  // namespace server_test
