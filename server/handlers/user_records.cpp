// The user record service: per account and service type, a list of texts with their update times that the client
// adds to, deletes from, clears, pages through and compares with, and two positions it may keep beside them.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QDateTime>
#include <QtDebug>

#include <vector>

namespace server {

namespace {

constexpr uint16_t kChangeSub = 0xf7e4;
constexpr uint16_t kPositionsSub = 0xf7e5;
constexpr uint16_t kFetchSub = 0xf7e6;
constexpr uint16_t kQuerySub = 0xf7e9;

constexpr uint8_t kOpAdd = 2;
constexpr uint8_t kOpDelete = 4;
constexpr uint8_t kOpClear = 5;
constexpr uint16_t kAppend = 0xFFFF;
constexpr uint16_t kFetchMax = 100;
constexpr qsizetype kStartReserveBytes = 4;
constexpr qsizetype kEndReserveBytes = 8;
constexpr qsizetype kItemReserveBytes = 4;

const SchemaRegistrar kSchema("user_records", R"sql(
  CREATE TABLE IF NOT EXISTS user_records (
    uin INTEGER NOT NULL,
    service INTEGER NOT NULL,
    value TEXT NOT NULL,
    updated INTEGER NOT NULL,
    PRIMARY KEY (uin, service, value));
  CREATE TABLE IF NOT EXISTS user_record_positions (
    uin INTEGER NOT NULL,
    service INTEGER NOT NULL,
    pos1 INTEGER NOT NULL,
    pos2 INTEGER NOT NULL,
    PRIMARY KEY (uin, service));
)sql");

struct Common {
  uint16_t service = 0;
  uint32_t user = 0;
};

bool ReadStart(ByteReader& in, Common& c) {
  QByteArray reserved;
  return in.ReadU16(c.service) && in.ReadU32(c.user) && in.ReadBytes(kStartReserveBytes, reserved);
}

// The common end; false when the body does not end there or the user is not the sender.
bool ReadEnd(RequestContext& request, const Common& c) {
  ByteReader& in = request.body;
  QByteArray reserved;
  QString ext;
  if (in.ReadBytes(kEndReserveBytes, reserved) && in.ReadString16(ext) && in.AtEnd() && c.user == request.uin)
    return true;
  LogBadRequest("user records: unreadable request from %u", request.uin);
  return false;
}

void WriteStart(ByteWriter& reply, const Common& c) {
  reply.WriteU8(kResultOk);
  reply.WriteU16(c.service);
  reply.WriteU32(c.user);
}

void WriteEnd(ByteWriter& reply) {
  reply.WriteZeros(kEndReserveBytes);
  reply.WriteString16(QString());
}

void Fail(ByteWriter& reply, uint8_t result, const QString& text) {
  reply.WriteU8(result);
  reply.WriteString8(text);
}

void HandleChange(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  Common c;
  uint32_t seq = 0;
  uint8_t op = 0, drop = 0;
  uint16_t pos = 0, num = 0;
  bool ok =
      ReadStart(in, c) && in.ReadU32(seq) && in.ReadU8(op) && in.ReadU8(drop) && in.ReadU16(pos) && in.ReadU16(num);
  std::vector<QString> texts(ok ? num : 0);
  for (QString& t : texts) ok = ok && in.ReadString16(t);
  if (!ok || !ReadEnd(request, c)) {
    Fail(reply, kResultMalformed, QStringLiteral("unreadable"));
    return;
  }
  if ((op != kOpAdd && op != kOpDelete && op != kOpClear) || pos != kAppend || (op == kOpClear && num != 0)) {
    Fail(reply, kResultRefused, QStringLiteral("unknown operation"));
    return;
  }
  const uint32_t now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  bool stored = true;
  if (op == kOpClear) {
    Statement s = request.db.Prepare("DELETE FROM user_records WHERE uin = ?1 AND service = ?2");
    stored = s.Bind(1, int64_t{c.user}).Bind(2, int64_t{c.service}).Run();
  }
  for (const QString& t : texts) {
    Statement s = request.db.Prepare(op == kOpAdd ? "INSERT OR REPLACE INTO user_records (uin, service, value, "
                                                    "updated) VALUES (?1, ?2, ?3, ?4)"
                                                  : "DELETE FROM user_records WHERE uin = ?1 AND service = ?2 AND "
                                                    "value = ?3");
    s.Bind(1, int64_t{c.user}).Bind(2, int64_t{c.service}).Bind(3, t);
    if (op == kOpAdd) s.Bind(4, int64_t{now});
    stored = s.Run() && stored;
  }
  if (!stored) {
    Fail(reply, kResultStoreFailed, QStringLiteral("store failed"));
    return;
  }
  WriteStart(reply, c);
  reply.WriteU32(seq);
  reply.WriteU8(op);
  reply.WriteU8(drop);
  reply.WriteU32(now);
  reply.WriteU8(0);  // done
  WriteEnd(reply);
}

void HandlePositions(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  Common c;
  uint32_t seq = 0;
  uint16_t pos1 = 0, pos2 = 0;
  if (!(ReadStart(in, c) && in.ReadU32(seq) && in.ReadU16(pos1) && in.ReadU16(pos2)) || !ReadEnd(request, c)) {
    Fail(reply, kResultMalformed, QStringLiteral("unreadable"));
    return;
  }
  Statement s = request.db.Prepare(
      "INSERT OR REPLACE INTO user_record_positions (uin, service, pos1, pos2) VALUES (?1, ?2, ?3, ?4)");
  if (!s.Bind(1, int64_t{c.user}).Bind(2, int64_t{c.service}).Bind(3, int64_t{pos1}).Bind(4, int64_t{pos2}).Run()) {
    Fail(reply, kResultStoreFailed, QStringLiteral("store failed"));
    return;
  }
  WriteStart(reply, c);
  reply.WriteU32(seq);
  reply.WriteU32(static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()));
  WriteEnd(reply);
}

void HandleFetch(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  Common c;
  uint16_t pos = 0, num = 0;
  if (!(ReadStart(in, c) && in.ReadU16(pos) && in.ReadU16(num)) || !ReadEnd(request, c)) {
    Fail(reply, kResultMalformed, QStringLiteral("unreadable"));
    return;
  }
  Statement all = request.db.Prepare("SELECT COUNT(*) FROM user_records WHERE uin = ?1 AND service = ?2");
  all.Bind(1, int64_t{c.user}).Bind(2, int64_t{c.service});
  const int64_t total = all.Step() ? all.ColumnInt(0) : 0;
  Statement rows = request.db.Prepare(
      "SELECT value, updated FROM user_records WHERE uin = ?1 AND service = ?2 ORDER BY updated DESC, rowid DESC "
      "LIMIT ?3 OFFSET ?4");
  rows.Bind(1, int64_t{c.user}).Bind(2, int64_t{c.service}).Bind(3, int64_t{std::min(num, kFetchMax)});
  rows.Bind(4, int64_t{pos});
  ByteWriter items;
  uint16_t n = 0;
  while (rows.Step()) {
    items.WriteString16(rows.ColumnText(0));
    items.WriteU32(static_cast<uint32_t>(rows.ColumnInt(1)));
    items.WriteZeros(kItemReserveBytes);
    ++n;
  }
  if (!all.ok() || !rows.ok()) {
    Fail(reply, kResultStoreFailed, QStringLiteral("store failed"));
    return;
  }
  WriteStart(reply, c);
  reply.WriteU8(pos + n >= total ? 1 : 0);
  reply.WriteU32(static_cast<uint32_t>(total));
  reply.WriteU16(n);
  reply.WriteBytes(items.bytes());
  WriteEnd(reply);
}

void HandleQuery(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  Common c;
  uint16_t count = 0;
  bool ok = ReadStart(in, c) && in.ReadU16(count);
  std::vector<QString> texts(ok ? count : 0);
  for (QString& t : texts) ok = ok && in.ReadString16(t);
  if (!ok || !ReadEnd(request, c)) {
    Fail(reply, kResultMalformed, QStringLiteral("unreadable"));
    return;
  }
  ByteWriter items;
  for (const QString& t : texts) {
    Statement s = request.db.Prepare("SELECT 1 FROM user_records WHERE uin = ?1 AND service = ?2 AND value = ?3");
    s.Bind(1, int64_t{c.user}).Bind(2, int64_t{c.service}).Bind(3, t);
    items.WriteString16(t);
    items.WriteU8(s.Step() ? 1 : 0);
    items.WriteZeros(kItemReserveBytes);
  }
  WriteStart(reply, c);
  reply.WriteU16(static_cast<uint16_t>(texts.size()));
  reply.WriteBytes(items.bytes());
  WriteEnd(reply);
}

const HandlerRegistrar kChange(kMicroblogCommand, kChangeSub, HandleChange);
const HandlerRegistrar kPositions(kMicroblogCommand, kPositionsSub, HandlePositions);
const HandlerRegistrar kFetch(kMicroblogCommand, kFetchSub, HandleFetch);
const HandlerRegistrar kQuery(kMicroblogCommand, kQuerySub, HandleQuery);

}  // namespace

}  // namespace server
