/*
 * Drives a server over loopback TCP, either one living in the test process or the real program as
 * a child, and reads back its answers. Waiting for connections and bytes goes through SpinUntil,
 * which runs the Qt event loop in short slices; the in-process server shares that loop, so a
 * blocking wait would stall both ends. Incoming bytes gather in raw_ until NextFrame cuts a whole
 * frame off the front, and ReplyResult then reads the result from its body.
 */
#include "server_harness.h"

#include "server/handlers/commands.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/sign_in_secret.h"
#include "server/transport/sub_header.h"
#include "support/child_program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

namespace server_test {

namespace {

constexpr int kSliceMs = 2;

// One application for the whole program, made before the first test and gone after the last.
class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    // QCoreApplication goes on using argc_ and argv_, so they are members declared ahead of app_
    // and outlive it.
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[13] = "server_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

// GoogleTest owns and deletes a registered environment, hence release(); a static initializer
// registers it before the tests are run.
[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(std::make_unique<QtApplication>().release());

}  // namespace

bool SpinUntil(const std::function<bool()>& done, int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  // The condition is asked before the deadline, so one that already holds succeeds even with a
  // timeout of 0, and one met during the last slice still counts.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QEventLoop loop;
    QTimer::singleShot(kSliceMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

void SpinFor(int ms) {
  QDeadlineTimer deadline(ms);
  SpinUntil([&] { return deadline.hasExpired(); }, ms + 1000);
}

RawClient::RawClient(uint16_t port, QByteArray secret) : secret_(std::move(secret)) {
  QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { raw_.append(socket_.readAll()); });
  socket_.connectToHost(QHostAddress::LocalHost, port);
  SpinUntil([this] { return connected(); });
}

bool RawClient::WaitDisconnected() {
  return SpinUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; });
}

void RawClient::SendBytes(const QByteArray& bytes) {
  socket_.write(bytes);
  socket_.flush();
}

void RawClient::Send(const server::Frame& frame) { SendBytes(server::EncodeFrame(frame)); }

uint32_t RawClient::Request(uint16_t command, const QByteArray& body, uint32_t uin) {
  // The sign-in takes its own answer, so the caller's NextFrame sees the reply to this request. On
  // a fresh client the sign-in has sequence 1 and the request 2. The flag is set before the
  // attempt, so a refusal is not retried, and a later request for another uin brings no new
  // sign-in.
  if (!secret_.isEmpty() && !signed_in_) {
    signed_in_ = true;
    EXPECT_EQ(SignIn(uin, secret_), server::kResultOk) << "the sign-in for " << uin;
  }
  Send(server::Frame{server::FrameKind::kRequest, command, ++sequence_, uin, body});
  return sequence_;
}

uint32_t RawClient::Control(server::ControlOp op, const QByteArray& body) {
  Send(server::Frame{server::FrameKind::kControl, static_cast<uint16_t>(op), ++sequence_, 0, body});
  return sequence_;
}

std::optional<uint8_t> RawClient::SignIn(uint32_t uin, const QByteArray& secret) {
  Send(server::Frame{server::FrameKind::kRequest, server::kHostUserCommand, ++sequence_, uin, SignInBody(secret)});
  // This takes whatever frame comes next, so no earlier answer may still be waiting; the sequence
  // check shows it if one was.
  const std::optional<server::Frame> reply = NextFrame();
  if (!reply) return std::nullopt;
  EXPECT_EQ(reply->sequence, sequence_);
  return ReplyResult(*reply, server::kSignInSub);
}

QByteArray SignInBody(const QByteArray& secret) {
  server::ByteWriter out;
  out.WriteBytes(RequestHeader(server::kSignInSub));
  out.WriteU16(static_cast<uint16_t>(secret.size()));
  out.WriteBytes(secret);
  return out.bytes();
}

std::optional<server::Frame> RawClient::NextFrame(int timeout_ms) {
  std::optional<server::Frame> frame;
  SpinUntil(
      [&] {
        // Each poll parses raw_ from its start and removes bytes only for a whole frame, so a
        // partial one stays visible to raw() and WaitRaw. Any status but kFrame means waiting on,
        // until the timeout gives an empty result.
        server::FrameSplitter splitter;
        splitter.Append(raw_);
        server::Frame next;
        if (splitter.Next(next) != server::FrameSplitter::Status::kFrame) return false;
        raw_.remove(0, 4 + server::kFrameHeadBytes + next.body.size());
        frame = next;
        return true;
      },
      timeout_ms);
  return frame;
}

bool RawClient::WaitRaw(qsizetype bytes, int timeout_ms) {
  return SpinUntil([&] { return raw_.size() >= bytes; }, timeout_ms);
}

QByteArray RequestHeader(uint16_t sub_command) {
  server::ByteWriter out;
  out.WriteU16(sub_command);
  out.WriteU16(1);
  out.WriteU8(1);
  out.WriteZeros(7);  // head ext, fetch id, 4 reserved, ext flag
  return out.bytes();
}

std::optional<uint8_t> ReplyResult(const server::Frame& reply, uint16_t sub_command) {
  server::ByteReader in(reply.body);
  uint16_t sub = 0;
  uint8_t result = 0;
  in.ReadU16(sub);
  // The sub-command's 2 bytes are already read, so of the 12-byte header 10 are left to skip.
  in.Skip(server::kReplyHeaderBytes - 2);
  in.ReadU8(result);
  if (in.failed() || sub != sub_command) return std::nullopt;
  return result;
}

QStringList MeasuredChildEnvironment() {
  if (kQuarantineKb == 0) return {};
  // A quarantine of 16 * 1024 kB becomes quarantine_size_mb=16. The inherited options are repeated
  // because this entry replaces the variable in the child.
  return {QStringLiteral("ASAN_OPTIONS=%1:quarantine_size_mb=%2")
              .arg(qEnvironmentVariable("ASAN_OPTIONS"))
              .arg(kQuarantineKb / 1024)};
}

ChildServer::ChildServer(const QStringList& options, const QStringList& environment) : slips_("skrib-server") {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The split is at the first '=' alone: "A=b=1:c=2" sets A to "b=1:c=2", which option lists need.
  for (const QString& entry : environment) env.insert(entry.section('=', 0, 0), entry.section('=', 1));
  program_.setProcessEnvironment(support::WithSlipFile(env, slips_));
  program_.start(QDir(QCoreApplication::applicationDirPath()).filePath("skrib-server"),
                 QStringList{"--db", db()} + options);
  SpinUntil([&] { return program_.canReadLine(); }, kProgramMs);
  // "listening on 40001 40002" gives port 40001 and HTTP port 40002. Without such a line in time
  // both stay 0, which tests check for a failed start.
  const auto match = QRegularExpression(R"(^listening on (\d+) (\d+))").match(QString::fromUtf8(program_.readLine()));
  port_ = match.hasMatch() ? static_cast<uint16_t>(match.captured(1).toUInt()) : 0;
  http_port_ = match.hasMatch() ? static_cast<uint16_t>(match.captured(2).toUInt()) : 0;
}

ChildServer::~ChildServer() {
  program_.terminate();
  // A program that ignores the request to end is killed, and the second wait lets it finish before
  // slips_ is read.
  if (!program_.waitForFinished(kProgramMs)) program_.kill();
  program_.waitForFinished(kWaitMs);
}

QByteArray ChildServer::Secret() const {
  QFile file(server::SecretPathFor(db()));
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

long ChildServer::ResidentKb() const {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // "VmRSS:  5120 kB" loses its 6-character label and gives 5120.
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

QString ChildServer::Errors() {
  errors_ += QString::fromUtf8(program_.readAllStandardError());
  return errors_;
}

server::ServerOptions ServerTest::TestOptions() {
  server::ServerOptions options;
  options.control = true;
  return options;
}

RawClient& ServerTest::Client(uint32_t uin) {
  std::unique_ptr<RawClient>& client = clients_[uin];
  if (!client) {
    client = std::make_unique<RawClient>(srv().port(), srv().secret());
    EXPECT_EQ(client->SignIn(uin, srv().secret()), server::kResultOk) << "the sign-in for " << uin;
  }
  return *client;
}

QByteArray ServerTest::SessionCookie(uint32_t uin) {
  constexpr uint16_t kKeysSub = 0x0008;
  RawClient& client = Client(uin);
  client.Request(server::kHostUserCommand, RequestHeader(kKeysSub), uin);
  const std::optional<server::Frame> reply = client.NextFrame();
  EXPECT_TRUE(reply && ReplyResult(*reply, kKeysSub) == server::kResultOk) << "the session keys of " << uin;
  if (!reply) return {};
  server::ByteReader in(reply->body);
  in.Skip(server::kReplyHeaderBytes + 1);
  uint16_t length = 0;
  QByteArray signature, web_key;
  in.ReadU16(length);
  in.ReadBytes(length, signature);
  in.ReadU16(length);
  in.ReadBytes(length, web_key);
  return "clientuin=" + QByteArray::number(uin) + ";  clientkey=" + signature.toHex() + ";  skey=" + web_key + ";";
}

void ServerTest::SetUp() {
  server_ = std::make_unique<server::SkribServer>(TestOptions());
  QString error;
  ASSERT_TRUE(server_->Start(error)) << error.toStdString();
}

int64_t ServerTest::CountRows(const char* sql) {
  server::Statement count = server_->db().Prepare(sql);
  return count.Step() ? count.ColumnInt(0) : -1;
}

}  // namespace server_test
