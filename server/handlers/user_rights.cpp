// Whether a user's rights are limited at login: an account without a row is not limited; one limited for a reason
// gets the reason and its text; one limited in single operations gets the list of them.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

namespace server {

namespace {

constexpr uint16_t kUserRightsSub = 0xf760;
constexpr uint8_t kNotLimited = 0;
constexpr uint8_t kLimitedForReason = 1;
constexpr uint8_t kLimitedOperations = 2;
constexpr uint8_t kUnknownKind = 3;

const SchemaRegistrar kSchema("user_rights", R"sql(
  CREATE TABLE IF NOT EXISTS user_rights (
    uin INTEGER PRIMARY KEY,
    kind INTEGER NOT NULL,
    reason INTEGER NOT NULL DEFAULT 0,
    text TEXT NOT NULL DEFAULT '');
  CREATE TABLE IF NOT EXISTS user_right_limits (
    uin INTEGER NOT NULL,
    opt_type INTEGER NOT NULL,
    opt INTEGER NOT NULL,
    PRIMARY KEY (uin, opt_type, opt));
)sql");

void HandleUserRights(RequestContext& request, ByteWriter& reply) {
  uint32_t self = 0;
  uint8_t from = 0;
  ByteReader& in = request.body;
  in.ReadU32(self);
  in.ReadU8(from);
  if (in.failed() || !in.AtEnd() || self != request.uin) {
    LogBadRequest("user rights: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    reply.WriteString8(QStringLiteral("Unreadable request."));
    return;
  }
  Statement row = request.db.Prepare("SELECT kind, reason, text FROM user_rights WHERE uin = ?1");
  row.Bind(1, request.uin);
  const bool limited = row.Step();
  if (!row.ok()) {
    reply.WriteU8(kResultStoreFailed);
    reply.WriteString8(QStringLiteral("Store failed."));
    return;
  }
  const int64_t kind = limited ? row.ColumnInt(0) : kNotLimited;
  switch (kind) {
    case kNotLimited:
      reply.WriteU8(kNotLimited);
      reply.WriteU32(request.uin);
      reply.WriteU8(from);
      return;
    case kLimitedForReason:
      reply.WriteU8(kLimitedForReason);
      reply.WriteU32(request.uin);
      reply.WriteU8(from);
      reply.WriteU8(static_cast<uint8_t>(row.ColumnInt(1)));
      reply.WriteU32(0);
      reply.WriteString16(row.ColumnText(2));
      return;
    case kLimitedOperations: {
      Statement limits =
          request.db.Prepare("SELECT opt_type, opt FROM user_right_limits WHERE uin = ?1 ORDER BY rowid");
      limits.Bind(1, request.uin);
      ByteWriter entries;
      uint16_t n = 0;
      while (limits.Step()) {
        entries.WriteU8(static_cast<uint8_t>(limits.ColumnInt(0)));
        entries.WriteU32(static_cast<uint32_t>(limits.ColumnInt(1)));
        ++n;
      }
      reply.WriteU8(kLimitedOperations);
      reply.WriteU32(request.uin);
      reply.WriteU8(from);
      reply.WriteU16(n);
      reply.WriteBytes(entries.bytes());
      return;
    }
    default:
      reply.WriteU8(kUnknownKind);
      reply.WriteString8(row.ColumnText(2));
      return;
  }
}

const HandlerRegistrar kUserRights(kMicroblogCommand, kUserRightsSub, HandleUserRights);

}  // namespace

}  // namespace server
