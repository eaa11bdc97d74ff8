#include "server/demo/demo_accounts.h"
#include "server/handlers/commands.h"
#include "server/transport/byte_writer.h"
#include "server/transport/sign_in_secret.h"
#include "server_harness.h"
#include "support/child_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace server_test {
namespace {

// The program is built next to the tests.
QString ServerProgram() { return QDir(QCoreApplication::applicationDirPath()).filePath("skrib-server"); }

// The sign-in secret the program keeps beside its database.
QByteArray SecretOf(const QString& db_path) {
  QFile file(server::SecretPathFor(db_path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

TEST(ServerProgram, BadOptionsGiveOneLineAndAFailure) {
  const QStringList cases[] = {
      {"--bogus"}, {"--port"}, {"--port", "65536"}, {"--http-port", "x"}, {"--db", ""}, {"--faults", "x"}, {"stray"},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    QProcess program;
    program.start(ServerProgram(), arguments);
    ASSERT_TRUE(program.waitForFinished(kProgramMs)) << program.errorString().toStdString();
    EXPECT_NE(program.exitCode(), 0);
    const QString error = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(error.startsWith("skrib-server: ")) << error.toStdString();
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
  }
}

TEST(ServerProgram, TakesTheServicePassFromItsEnvironmentAndNeverPrintsIt) {
  constexpr uint32_t kPass = 4711;
  QProcess bad;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("SKRIB_SERVICE_PASS", "47x");
  bad.setProcessEnvironment(env);
  bad.start(ServerProgram(), {});
  ASSERT_TRUE(bad.waitForFinished(kProgramMs));
  EXPECT_EQ(bad.exitCode(), 2);
  EXPECT_FALSE(QString::fromUtf8(bad.readAllStandardError()).contains("47x"));

  QProcess program;
  QTemporaryDir dir;
  env.insert("SKRIB_SERVICE_PASS", QString::number(kPass));
  support::ChildSlips slips("skrib-server");
  program.setProcessEnvironment(support::WithSlipFile(env, slips));
  program.start(ServerProgram(), {"--db", dir.filePath("state.db")});
  ASSERT_TRUE(SpinUntil([&] { return program.canReadLine(); }, kProgramMs));
  const auto match = QRegularExpression(R"(^listening on (\d+) )").match(QString::fromUtf8(program.readLine()));
  ASSERT_TRUE(match.hasMatch());
  RawClient client(static_cast<uint16_t>(match.captured(1).toUInt()), SecretOf(dir.filePath("state.db")));
  for (uint32_t pass : {kPass + 1, kPass}) {
    server::ByteWriter body;
    body.WriteU8(0x10);
    body.WriteU8(1);
    body.WriteU32(pass);
    body.WriteU8(0);
    body.WriteU8(0);
    body.WriteU32(10001);
    client.Request(0x67, body.bytes(), 10001);
    std::optional<server::Frame> reply = client.NextFrame();
    ASSERT_TRUE(reply && reply->body.size() >= 2);
    EXPECT_EQ(static_cast<uint8_t>(reply->body[1]), pass == kPass ? server::kResultOk : server::kResultRefused);
  }
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(kProgramMs));
  const QByteArray said = program.readAllStandardOutput() + program.readAllStandardError();
  EXPECT_FALSE(said.contains(QByteArray::number(kPass))) << said.toStdString();
}

TEST(ServerProgram, PrintsItsPortsAndServesThem) {
  QTemporaryDir dir;
  support::ChildSlips slips("skrib-server");
  QProcess program;
  program.setProcessEnvironment(support::WithSlipFile(QProcessEnvironment::systemEnvironment(), slips));
  program.start(ServerProgram(), {"--port", "0", "--db", dir.filePath("state.db")});
  ASSERT_TRUE(SpinUntil([&] { return program.canReadLine(); }, kProgramMs));
  const QString line = QString::fromUtf8(program.readLine());
  const auto match = QRegularExpression(R"(^listening on (\d+) (\d+)\n$)").match(line);
  ASSERT_TRUE(match.hasMatch()) << line.toStdString();

  RawClient client(static_cast<uint16_t>(match.captured(1).toUInt()), SecretOf(dir.filePath("state.db")));
  ASSERT_TRUE(client.connected());
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(0x11ef));
  body.WriteZeros(14);
  client.Request(server::kMicroblogCommand, body.bytes());
  const auto reply = client.NextFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, 0x11ef), server::kResultOk);

  program.kill();
  program.waitForFinished(kProgramMs);
  EXPECT_TRUE(QFile::exists(dir.filePath("state.db")));
}

TEST(ServerProgram, ATerminatedServerTakesItsTemporaryDatabaseAlong) {
  QTemporaryDir temp;
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TMPDIR", temp.path());
  support::ChildSlips slips("skrib-server");
  program.setProcessEnvironment(support::WithSlipFile(environment, slips));
  program.start(ServerProgram(), {});
  ASSERT_TRUE(SpinUntil([&] { return program.canReadLine(); }, kProgramMs));
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(kProgramMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST(ServerStore, StateSurvivesARestartAndDemoDataIsNotDoubled) {
  QTemporaryDir dir;
  const QString path = dir.filePath("server.db");
  for (int run = 0; run < 2; ++run) {
    server::SkribServer srv({0, 0, path});
    QString error;
    ASSERT_TRUE(srv.Start(error)) << error.toStdString();
    if (run == 0) {
      server::Statement insert = srv.db().Prepare("UPDATE accounts SET nick = ?1 WHERE uin = ?2");
      insert.Bind(1, QStringLiteral("Alice H.")).Bind(2, int64_t{10001});
      ASSERT_TRUE(insert.Run());
      continue;
    }
    server::Statement count = srv.db().Prepare("SELECT COUNT(*) FROM accounts");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.ColumnInt(0), static_cast<int64_t>(server::DemoAccounts().size()));
    server::Statement nick = srv.db().Prepare("SELECT nick FROM accounts WHERE uin = 10001");
    ASSERT_TRUE(nick.Step());
    EXPECT_EQ(nick.ColumnText(0), QStringLiteral("Alice H."));
  }
}

TEST(ServerPorts, ARestartOnTheSamePortServesTheSameStore) {
  QTemporaryDir dir;
  const QString path = dir.filePath("server.db");
  auto first = std::make_unique<server::SkribServer>(server::ServerOptions{0, 0, path});
  QString error;
  ASSERT_TRUE(first->Start(error));
  const uint16_t port = first->port();
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(0x11ef));
  body.WriteZeros(14);
  body.WriteU16(1);
  body.WriteU16(0);
  body.WriteZeros(9);
  body.WriteU16(0);
  {
    RawClient client(port, first->secret());
    client.Request(server::kMicroblogCommand, body.bytes());
    ASSERT_TRUE(client.NextFrame());
    first.reset();
    EXPECT_TRUE(client.WaitDisconnected()) << "stopping closes the connections";
  }
  server::SkribServer second({port, 0, path});
  ASSERT_TRUE(second.Start(error)) << error.toStdString();
  RawClient client(port, second.secret());
  client.Request(server::kMicroblogCommand, body.bytes());
  const auto reply = client.NextFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, 0x11ef), server::kResultOk);
  server::Statement rows = second.db().Prepare("SELECT COUNT(*) FROM usage_reports");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.ColumnInt(0), 2);
}

TEST(ServerPorts, ATakenPortIsReported) {
  server::SkribServer first;
  QString error;
  ASSERT_TRUE(first.Start(error));
  server::SkribServer second({first.port(), 0, {}});
  EXPECT_FALSE(second.Start(error));
  EXPECT_TRUE(error.contains(QString::number(first.port()))) << error.toStdString();
}

}  // namespace
}  // namespace server_test
