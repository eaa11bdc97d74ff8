#include "server/handlers/dispatcher.h"

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/frame.h"
#include "server/transport/sub_header.h"

#include <QtDebug>

namespace server {

namespace {

// What comes before the handler's own fields: for the big-data command its wrapper (service type, inner command,
// login key), then the sub-command header.
struct Envelope {
  SubHeader header;
  QByteArray login_key;
};

bool ReadEnvelope(uint16_t command, ByteReader& in, Envelope& out) {
  if (command == kBigDataCommand) {
    uint16_t service_type = 0;
    uint32_t inner_command = 0;
    uint16_t key_bytes = 0;
    in.ReadU16(service_type);
    in.ReadU32(inner_command);
    in.ReadU16(key_bytes);
    in.ReadBytes(key_bytes, out.login_key);
    if (in.failed()) return false;
  }
  return ReadSubHeader(in, out.header);
}

}  // namespace

std::optional<uint16_t> PeekSubCommand(const Frame& request) {
  ByteReader in(request.body);
  Envelope envelope;
  if (!ReadEnvelope(request.command, in, envelope)) return std::nullopt;
  return envelope.header.sub_command;
}

QByteArray Dispatch(const Frame& request, Database& db) {
  ByteReader in(request.body);
  Envelope envelope;
  ByteWriter reply;
  if (!ReadEnvelope(request.command, in, envelope)) {
    qWarning("server: command 0x%x with a body of %lld bytes has no readable header", request.command,
             static_cast<long long>(request.body.size()));
    WriteReplyHeader(reply, SubHeader{});
    reply.WriteU8(kResultMalformed);
    return reply.bytes();
  }
  WriteReplyHeader(reply, envelope.header);
  const Handler handler = FindHandler(request.command, envelope.header.sub_command);
  if (!handler) {
    qWarning("server: nothing handles command 0x%x sub-command 0x%x", request.command, envelope.header.sub_command);
    reply.WriteU8(kResultUnknownCommand);
    return reply.bytes();
  }
  RequestContext context{request.command, request.sequence, request.uin, envelope.header, envelope.login_key, in, db};
  handler(context, reply);
  return reply.bytes();
}

QByteArray Refuse(const Frame& request, uint8_t result) {
  ByteReader in(request.body);
  Envelope envelope;
  ReadEnvelope(request.command, in, envelope);
  ByteWriter reply;
  WriteReplyHeader(reply, envelope.header);
  reply.WriteU8(result);
  return reply.bytes();
}

}  // namespace server
