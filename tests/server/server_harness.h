#pragma once
// What the server tests share: a Qt application for the event loop, waiting on it without sleeping past need, a raw
// socket client, and request bodies built byte by byte.

#include "server/transport/control_protocol.h"
#include "server/transport/frame.h"
#include "server/transport/skrib_server.h"
#include "server/transport/sub_header.h"
#include "support/slips/logged_slips.h"
#include "support/wait_limit.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace server_test {

/// Every wait for a frame, an answer or a state; an absence is checked with a short span of its own.
inline constexpr int kWaitMs = support::kWaitLimitMs;
/// A program's start (which seeds the demo world on a new store) or its end (the leak check's walk, under the
/// sanitizers) among a whole parallel test run.
inline constexpr int kProgramMs = 30000;

/// Runs the event loop until `done` holds or `timeout_ms` passed; gives `done()`.
bool SpinUntil(const std::function<bool()>& done, int timeout_ms = kWaitMs);
/// Runs the event loop for a while, for checks that something does NOT happen.
void SpinFor(int ms);

class RawClient {
 public:
  /// With a secret the client signs in for the uin of its first request, before sending it.
  explicit RawClient(uint16_t port, QByteArray secret = {});
  bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  bool WaitDisconnected();

  void SendBytes(const QByteArray& bytes);
  void Send(const server::Frame& frame);
  /// A request frame of command `command` with `body`; gives its sequence.
  uint32_t Request(uint16_t command, const QByteArray& body, uint32_t uin = 10001);
  uint32_t Control(server::ControlOp op, const QByteArray& body);
  /// Signs in for `uin` with `secret` and takes the answer; gives its result byte (none when no answer came).
  std::optional<uint8_t> SignIn(uint32_t uin, const QByteArray& secret);

  /// The next whole frame received, waiting for it.
  std::optional<server::Frame> NextFrame(int timeout_ms = kWaitMs);
  /// Everything received and not taken as a frame yet.
  const QByteArray& raw() const { return raw_; }
  bool WaitRaw(qsizetype bytes, int timeout_ms = kWaitMs);

 private:
  QTcpSocket socket_;
  QByteArray raw_;
  uint32_t sequence_ = 0;
  QByteArray secret_;
  bool signed_in_ = false;
};

/// The sign-in request body: the header of 0x0F10/9 and the secret as text16.
QByteArray SignInBody(const QByteArray& secret);

/// The request header with no scene: sub-command, version 1, from 1, zeros, no extension flag.
QByteArray RequestHeader(uint16_t sub_command);
/// The reply body result byte, after checking the reply header echoes `sub_command`.
std::optional<uint8_t> ReplyResult(const server::Frame& reply, uint16_t sub_command);

/// For tests that measure a child's memory. The address sanitizer holds freed memory back from reuse, up to the size
/// of its quarantine; a measured child is given a small one, and that much of its memory is not the server's own.
#ifdef SKRIB_TEST_ADDRESS_SANITIZER
inline constexpr long kQuarantineKb = 16 * 1024;
#else
inline constexpr long kQuarantineKb = 0;
#endif
/// The environment entries that give a child that quarantine (none without the sanitizer).
QStringList MeasuredChildEnvironment();

/// The skrib-server program on free ports and a database of its own, with what it says on standard error kept.
class ChildServer {
 public:
  /// `environment`: "NAME=VALUE" entries added to the test's own.
  explicit ChildServer(const QStringList& options = {}, const QStringList& environment = {});
  ~ChildServer();
  QString db() const { return dir_.filePath("server.db"); }
  uint16_t port() const { return port_; }
  uint16_t http_port() const { return http_port_; }
  qint64 pid() const { return program_.processId(); }
  /// The sign-in secret beside its database.
  QByteArray Secret() const;
  /// Its resident memory, in kB; -1 when it cannot be read.
  long ResidentKb() const;
  /// Everything it wrote to standard error so far.
  QString Errors();

 private:
  QTemporaryDir dir_;
  support::ChildSlips slips_;  // goes after the program: read once it has ended
  QProcess program_;
  uint16_t port_ = 0;
  uint16_t http_port_ = 0;
  QString errors_;
};

/// A server on free ports with a temporary database, started in the test's event loop.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  /// Started for tests: control frames are obeyed.
  static server::ServerOptions TestOptions();
  server::SkribServer& srv() { return *server_; }
  int64_t CountRows(const char* sql);
  /// A connection of its own for `uin`, signed in; the same one on each call.
  RawClient& Client(uint32_t uin);
  /// The Cookie header of a new session of `uin`, with the keys 0x0F10/8 gave it, as the host sends it to the file
  /// port.
  QByteArray SessionCookie(uint32_t uin);

  std::unique_ptr<server::SkribServer> server_;
  std::map<uint32_t, std::unique_ptr<RawClient>> clients_;
};

}  // namespace server_test
