#include "server/handlers/dispatcher.h"

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/frame.h"
#include "server/transport/sub_header.h"

#include <QtDebug>

namespace server {

std::optional<uint16_t> PeekSubCommand(const QByteArray& body) {
  ByteReader in(body);
  SubHeader header;
  if (!ReadSubHeader(in, header)) return std::nullopt;
  return header.sub_command;
}

QByteArray Dispatch(const Frame& request, Database& db) {
  ByteReader in(request.body);
  SubHeader header;
  ByteWriter reply;
  if (!ReadSubHeader(in, header)) {
    qWarning("server: command 0x%x with a body of %lld bytes has no readable header", request.command,
             static_cast<long long>(request.body.size()));
    WriteReplyHeader(reply, SubHeader{});
    reply.WriteU8(kResultMalformed);
    return reply.bytes();
  }
  WriteReplyHeader(reply, header);
  const Handler handler = FindHandler(request.command, header.sub_command);
  if (!handler) {
    qWarning("server: nothing handles command 0x%x sub-command 0x%x", request.command, header.sub_command);
    reply.WriteU8(kResultUnknownCommand);
    return reply.bytes();
  }
  RequestContext context{request.command, request.sequence, request.uin, header, in, db};
  handler(context, reply);
  return reply.bytes();
}

QByteArray Refuse(const Frame& request, uint8_t result) {
  ByteReader in(request.body);
  SubHeader header;
  ReadSubHeader(in, header);
  ByteWriter reply;
  WriteReplyHeader(reply, header);
  reply.WriteU8(result);
  return reply.bytes();
}

}  // namespace server
