// The directory of famous accounts (0x165/0xf7e7): its classes, and pages of the account ids of one class. An
// account belongs to the class its profile names.
//
//   request  u16 class (0xffff: the class list), u16 sub-class, u16 reserved, u16 start, u16 count
//   reply    u8 result, u16 class, u16 sub-class, u16 reserved, u16 next start, name (u8 length), u16 count, then the
//            lines, each ended by 0x0A: "id#name" for the class list, account ids for a page

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <vector>

namespace server {

namespace {

constexpr uint16_t kFamousSub = 0xf7e7;
constexpr uint16_t kAllClasses = 0xffff;
constexpr uint16_t kPageMax = 50;
constexpr char kLineEnd = 0x0A;

const SchemaRegistrar kSchema("famous classes", R"sql(
  CREATE TABLE IF NOT EXISTS famous_classes (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL);
)sql");

void WriteHead(ByteWriter& reply, uint16_t id, uint16_t sub, uint16_t next, const QString& name, uint16_t count) {
  reply.WriteU8(kResultOk);
  reply.WriteU16(id);
  reply.WriteU16(sub);
  reply.WriteU16(0);
  reply.WriteU16(next);
  reply.WriteString8(name);
  reply.WriteU16(count);
}

// A text line may not hold the line end itself.
QByteArray Line(const QString& text) {
  QByteArray bytes = text.toUtf8();
  bytes.replace(kLineEnd, ' ');
  return bytes + kLineEnd;
}

void HandleFamous(RequestContext& request, ByteWriter& reply) {
  uint16_t id = 0, sub = 0, reserved = 0, start = 0, count = 0;
  ByteReader& in = request.body;
  in.ReadU16(id);
  in.ReadU16(sub);
  in.ReadU16(reserved);
  in.ReadU16(start);
  in.ReadU16(count);
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("famous: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  QByteArray lines;
  if (id == kAllClasses) {
    Statement classes = request.db.Prepare("SELECT id, name FROM famous_classes ORDER BY id");
    uint16_t n = 0;
    while (classes.Step()) {
      lines += Line(QString::number(classes.ColumnInt(0)) + QLatin1Char('#') + classes.ColumnText(1));
      ++n;
    }
    if (!classes.ok()) {
      reply.WriteU8(kResultStoreFailed);
      return;
    }
    WriteHead(reply, id, sub, 0, QString(), n);
    reply.WriteBytes(lines);
    return;
  }
  Statement known = request.db.Prepare("SELECT name FROM famous_classes WHERE id = ?1");
  known.Bind(1, id);
  if (count > kPageMax || !known.Step()) {
    reply.WriteU8(kResultRefused);
    return;
  }
  const QString name = known.ColumnText(0);
  Statement page = request.db.Prepare(
      "SELECT a.account_id FROM profiles p JOIN accounts a ON a.uin = p.uin WHERE p.famous_class = ?1 "
      "ORDER BY p.uin LIMIT ?2 OFFSET ?3");
  page.Bind(1, id).Bind(2, count).Bind(3, start);
  uint16_t n = 0;
  while (page.Step()) {
    lines += Line(page.ColumnText(0));
    ++n;
  }
  if (!page.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  WriteHead(reply, id, sub, static_cast<uint16_t>(start + n), name, n);
  reply.WriteBytes(lines);
}

const HandlerRegistrar kFamous(kMicroblogCommand, kFamousSub, HandleFamous);

}  // namespace

}  // namespace server
