#include "server/handlers/dispatcher.h"

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/service_config.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/frame.h"
#include "server/transport/log_limiter.h"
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

// A plain command's body starts with its one-byte sub-command, which its handler reads too.
std::optional<uint8_t> PlainSubCommand(const Frame& request) {
  if (request.body.isEmpty()) return std::nullopt;
  return static_cast<uint8_t>(request.body[0]);
}

QByteArray DispatchPlain(const Frame& request, Database& db, const ServiceConfig& config) {
  ByteWriter reply;
  const std::optional<uint8_t> sub_command = PlainSubCommand(request);
  const Handler handler = sub_command ? FindPlainHandler(request.command, *sub_command) : nullptr;
  if (!handler) {
    LogBadRequest("server: nothing handles plain command 0x%x with a body of %lld bytes", request.command,
                  static_cast<long long>(request.body.size()));
    reply.WriteU8(sub_command.value_or(0));
    reply.WriteU8(kResultUnknownCommand);
    return reply.bytes();
  }
  ByteReader in(request.body);
  SubHeader header;
  header.sub_command = *sub_command;
  const QByteArray no_key;
  RequestContext context{request.command, request.sequence, request.uin, header, no_key, in, db, config};
  handler(context, reply);
  return reply.bytes();
}

}  // namespace

std::optional<uint16_t> PeekSubCommand(const Frame& request) {
  if (IsPlainCommand(request.command)) return PlainSubCommand(request);
  ByteReader in(request.body);
  Envelope envelope;
  if (!ReadEnvelope(request.command, in, envelope)) return std::nullopt;
  return envelope.header.sub_command;
}

QByteArray Dispatch(const Frame& request, Database& db, const ServiceConfig& config) {
  if (IsPlainCommand(request.command)) return DispatchPlain(request, db, config);
  ByteReader in(request.body);
  Envelope envelope;
  ByteWriter reply;
  if (!ReadEnvelope(request.command, in, envelope)) {
    LogBadRequest("server: command 0x%x with a body of %lld bytes has no readable header", request.command,
                  static_cast<long long>(request.body.size()));
    WriteReplyHeader(reply, SubHeader{});
    reply.WriteU8(kResultMalformed);
    return reply.bytes();
  }
  WriteReplyHeader(reply, envelope.header);
  const Handler handler = FindHandler(request.command, envelope.header.sub_command);
  if (!handler) {
    LogBadRequest("server: nothing handles command 0x%x sub-command 0x%x", request.command,
                  envelope.header.sub_command);
    reply.WriteU8(kResultUnknownCommand);
    return reply.bytes();
  }
  RequestContext context{request.command, request.sequence, request.uin, envelope.header, envelope.login_key, in, db,
                         config};
  handler(context, reply);
  return reply.bytes();
}

QByteArray Refuse(const Frame& request, uint8_t result) {
  if (IsPlainCommand(request.command)) {
    ByteWriter reply;
    reply.WriteU8(PlainSubCommand(request).value_or(0));
    reply.WriteU8(result);
    return reply.bytes();
  }
  ByteReader in(request.body);
  Envelope envelope;
  const bool readable = ReadEnvelope(request.command, in, envelope);
  ByteWriter reply;
  WriteReplyHeader(reply, envelope.header);
  const RefusalWriter writer = readable ? FindRefusalWriter(request.command, envelope.header.sub_command) : nullptr;
  if (writer) {
    writer(in, result, reply);
  } else {
    reply.WriteU8(result);
  }
  return reply.bytes();
}

}  // namespace server
