// The server's side of its command port: a byte stream cut into frames, each
// request answered by its handler. A reply always comes, and one whose header
// could be read echoes its sub-command. The store lives for a run of inputs, as a
// server's does, and starts afresh now and then so that it stays small.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

#include "fuzz/fuzz_targets.h"
#include "server/handlers/dispatcher.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/service_config.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/control_protocol.h"
#include "server/transport/frame.h"
#include "server/transport/sub_header.h"

namespace fuzz {
namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The pass the signature-sync handler checks, so that its accepting path is reached too.
constexpr uint32_t kServicePass = 0x5eed;
constexpr int kInputsAStore = 500;

server::Database& Store() {
  static std::unique_ptr<server::Database> db;
  static int inputs = 0;
  if (!db || ++inputs % kInputsAStore == 0) {
    db = std::make_unique<server::Database>();
    Expect(db->Open(QStringLiteral(":memory:")), "a store opens in memory");
  }
  return *db;
}

}  // namespace

int ServerRequests(const uint8_t* data, std::size_t size) {
  QuietLogs();
  static const auto previous = qInstallMessageHandler(Quiet);
  (void)previous;

  server::FrameSplitter splitter;
  splitter.Append(QByteArrayView(data, static_cast<qsizetype>(size)));
  server::Database& db = Store();
  const server::ServiceConfig config{.sign_sync_pass = kServicePass};
  server::Frame frame;
  while (splitter.Next(frame) == server::FrameSplitter::Status::kFrame) {
    if (frame.kind == server::FrameKind::kControl) {
      server::ByteReader in(frame.body);
      server::ControlRule rule;
      server::DecodeRule(in, rule);
      continue;
    }
    if (frame.kind != server::FrameKind::kRequest) continue;
    const std::optional<uint16_t> sub_command = server::PeekSubCommand(frame);
    const QByteArray reply = server::Dispatch(frame, db, config);
    Expect(!reply.isEmpty(), "every request has a reply");
    Expect(!server::EncodeFrame({server::FrameKind::kReply, frame.command, frame.sequence, frame.uin, reply}).isEmpty(),
           "every reply fits in a frame");
    if (sub_command && !server::IsPlainCommand(frame.command)) {
      Expect(reply.size() > server::kReplyHeaderBytes, "a reply carries its result after the header");
      const uint16_t echoed =
          static_cast<uint16_t>((static_cast<uint8_t>(reply[0]) << 8) | static_cast<uint8_t>(reply[1]));
      Expect(echoed == *sub_command, "a reply echoes its sub-command");
    }
  }
  return 0;
}

}  // namespace fuzz
