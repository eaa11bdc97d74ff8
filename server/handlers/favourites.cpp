// The user's collection of messages: adding and removing messages, and the list newest collected first, paged by
// the time and id of the last one handed out.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"
#include "server/transport/sub_header.h"

#include <QDateTime>
#include <QtDebug>

#include <algorithm>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kCollectSub = 0xf7b9;
constexpr uint16_t kUncollectSub = 0xf7ba;
constexpr uint16_t kListSub = 0xf7bb;

constexpr int kListPageMax = 50;
constexpr int kCollectMax = 100;
constexpr uint8_t kPageOlder = 1;
constexpr qsizetype kItemReservedBytes = 6;
constexpr qsizetype kRequestReservedBytes = 10;
constexpr qsizetype kListReservedBytes = 8;

const SchemaRegistrar kSchema("favourites", R"sql(
  CREATE TABLE IF NOT EXISTS favourites (
    uin INTEGER NOT NULL,
    message_id INTEGER NOT NULL,
    time INTEGER NOT NULL,
    PRIMARY KEY (uin, message_id));
  CREATE INDEX IF NOT EXISTS favourites_by_time ON favourites (uin, time);
)sql");

bool Unreadable(RequestContext& request, ByteWriter& reply, const char* what) {
  if (!request.body.failed() && request.body.AtEnd()) return false;
  LogBadRequest("favourites: unreadable %s request from %u at byte %lld", what, request.uin,
                static_cast<long long>(request.body.position()));
  reply.WriteU8(kResultMalformed);
  return true;
}

void Refuse(ByteWriter& reply, uint8_t result, const QString& prompt) {
  reply.WriteU8(result);
  reply.WriteString8(prompt);
}

// Every id must name a message the asker may see; nothing changes unless all do.
void HandleCollect(RequestContext& request, ByteWriter& reply) {
  const bool collect = request.header.sub_command == kCollectSub;
  uint32_t uin = 0, seq = 0;
  uint16_t count = 0;
  std::vector<uint64_t> ids;
  QString ext;
  ByteReader& in = request.body;
  in.ReadU32(uin);
  in.ReadU32(seq);
  in.ReadU16(count);
  for (uint16_t i = 0; i < count && !in.failed(); ++i) {
    uint64_t id = 0;
    uint8_t status = 0;
    QString extc;
    in.ReadU64(id);
    in.ReadU8(status);
    in.Skip(kItemReservedBytes);
    in.ReadString8(extc);
    ids.push_back(id);
  }
  in.Skip(kRequestReservedBytes);
  in.ReadString16(ext);
  if (Unreadable(request, reply, "collect")) return;
  if (uin != request.uin) {
    Refuse(reply, kResultRefused, QStringLiteral("The collection belongs to another account."));
    return;
  }
  if (ids.size() > kCollectMax) {
    Refuse(reply, kResultRefused, QStringLiteral("Too many messages at once."));
    return;
  }
  const uint32_t now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  Transaction tx(request.db);
  for (uint64_t id : ids) {
    if (collect) {
      Statement visible = request.db.Prepare(
          "SELECT 1 FROM messages WHERE id = ?1 AND type <> 20 AND (type <> 3 OR sender_uin = ?2 OR "
          "receiver_uin = ?2)");
      visible.Bind(1, static_cast<int64_t>(id)).Bind(2, uin);
      if (!visible.Step()) {
        Refuse(reply, kResultRefused, QStringLiteral("No such message."));
        return;
      }
    }
    Statement change =
        request.db.Prepare(collect ? "INSERT OR IGNORE INTO favourites (uin, message_id, time) VALUES (?1, ?2, ?3)"
                                   : "DELETE FROM favourites WHERE uin = ?1 AND message_id = ?2");
    change.Bind(1, uin).Bind(2, static_cast<int64_t>(id));
    if (collect) change.Bind(3, now);
    if (!change.Run()) {
      Refuse(reply, kResultStoreFailed, QStringLiteral("The collection could not be stored."));
      return;
    }
  }
  if (!tx.Commit()) {
    Refuse(reply, kResultStoreFailed, QStringLiteral("The collection could not be stored."));
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin);
  reply.WriteU32(seq);
  reply.WriteU32(now);
  reply.WriteString16(QString());
}

void HandleList(RequestContext& request, ByteWriter& reply) {
  uint32_t uin = 0, time = 0, update_time = 0;
  uint8_t page_flag = 0, status = 0;
  uint64_t id = 0;
  uint16_t count = 0;
  QString ext;
  ByteReader& in = request.body;
  in.ReadU32(uin);
  in.ReadU8(page_flag);
  in.ReadU32(time);
  in.ReadU64(id);
  in.ReadU8(status);
  in.ReadU16(count);
  in.ReadU32(update_time);
  in.Skip(kListReservedBytes);
  in.ReadString16(ext);
  if (Unreadable(request, reply, "list")) return;
  if (uin != request.uin) {
    Refuse(reply, kResultRefused, QStringLiteral("The collection belongs to another account."));
    return;
  }
  if (page_flag != kPageOlder) time = 0, id = 0;
  const int n = std::min<int>(count, kListPageMax);
  // Messages deleted since they were collected are left out.
  Statement query = request.db.Prepare(
      "SELECT f.message_id, f.time FROM favourites f JOIN messages m ON m.id = f.message_id WHERE f.uin = ?1 AND "
      "(?2 = 0 OR f.time < ?2 OR (f.time = ?2 AND f.message_id < ?3)) "
      "ORDER BY f.time DESC, f.message_id DESC LIMIT ?4");
  query.Bind(1, uin).Bind(2, time).Bind(3, static_cast<int64_t>(id)).Bind(4, n + 1);
  std::vector<std::pair<uint64_t, uint32_t>> rows;
  while (query.Step())
    rows.emplace_back(static_cast<uint64_t>(query.ColumnInt(0)), static_cast<uint32_t>(query.ColumnInt(1)));
  Statement all =
      request.db.Prepare("SELECT COUNT(*) FROM favourites f JOIN messages m ON m.id = f.message_id WHERE f.uin = ?1");
  all.Bind(1, uin);
  const int64_t total = all.Step() ? all.ColumnInt(0) : 0;
  if (!query.ok() || !all.ok()) {
    Refuse(reply, kResultStoreFailed, QStringLiteral("The collection could not be read."));
    return;
  }
  const bool more = static_cast<int>(rows.size()) > n;
  if (more) rows.resize(n);
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin);
  reply.WriteU8(more ? 0 : 1);  // over
  reply.WriteU32(static_cast<uint32_t>(total));
  reply.WriteU16(static_cast<uint16_t>(rows.size()));
  for (const auto& [message, when] : rows) {
    reply.WriteU64(message);
    reply.WriteU32(when);
    reply.WriteU8(0);  // collected
    reply.WriteString8(QString());
  }
  reply.WriteU32(update_time);
  reply.WriteZeros(kListReservedBytes);
  reply.WriteString16(QString());
}

const HandlerRegistrar kCollect(kMicroblogCommand, kCollectSub, HandleCollect);
const HandlerRegistrar kUncollect(kMicroblogCommand, kUncollectSub, HandleCollect);
const HandlerRegistrar kList(kMicroblogCommand, kListSub, HandleList);

}  // namespace

}  // namespace server
