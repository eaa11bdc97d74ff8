// Relations for the plug-in: a page of a user's idols or fans (0xf707, 0xf708) and the users related to the
// sender (0xf7b1): host buddies who have an account, and the relations kept in `relatives`.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <vector>

namespace server {

namespace {

constexpr uint16_t kIdolsSub = 0xf707;
constexpr uint16_t kFansSub = 0xf708;
constexpr uint16_t kRelativesSub = 0xf7b1;

constexpr qsizetype kPageExtBytes = 4;
constexpr uint16_t kPageMax = 200;
constexpr uint16_t kRelativesMax = 100;
constexpr uint16_t kFollowTimeField = 2001;
constexpr uint32_t kHostFriends = 1;

// Who else the server relates to a user, by relation kind (a bit of the request's flag).
const SchemaRegistrar kSchema("relations", R"sql(
  CREATE TABLE IF NOT EXISTS relatives (
    uin INTEGER NOT NULL,
    relative_uin INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    PRIMARY KEY (uin, relative_uin, kind));
)sql");

// u32 uin, u32 sort, 4 reserved bytes, u32 start, u16 count; the newest relation first.
void HandlePage(RequestContext& request, ByteWriter& reply, bool fans) {
  ByteReader& in = request.body;
  uint32_t uin = 0, sort = 0, start = 0;
  uint16_t count = 0;
  in.ReadU32(uin);
  in.ReadU32(sort);
  in.Skip(kPageExtBytes);
  in.ReadU32(start);
  in.ReadU16(count);
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("relations: unreadable page request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (!AccountExists(request.db, uin)) {
    reply.WriteU8(kResultRefused);
    reply.WriteU32(uin);
    return;
  }
  Statement total = request.db.Prepare(fans ? "SELECT COUNT(*) FROM follows WHERE idol_uin = ?1"
                                            : "SELECT COUNT(*) FROM follows WHERE uin = ?1");
  total.Bind(1, uin);
  const int64_t all = total.Step() ? total.ColumnInt(0) : 0;
  Statement page = request.db.Prepare(
      fans ? "SELECT uin, since FROM follows WHERE idol_uin = ?1 ORDER BY since DESC, uin LIMIT ?2 OFFSET ?3"
           : "SELECT idol_uin, since FROM follows WHERE uin = ?1 ORDER BY since DESC, idol_uin LIMIT ?2 OFFSET ?3");
  page.Bind(1, uin).Bind(2, std::min(count, kPageMax)).Bind(3, start);
  ByteWriter users;
  uint16_t n = 0;
  while (page.Step()) {
    users.WriteU32(static_cast<uint32_t>(page.ColumnInt(0)));
    users.WriteU16(0);  // no follow groups
    users.WriteU8(1);
    users.WriteU16(kFollowTimeField);
    users.WriteU16(4);
    users.WriteU32(static_cast<uint32_t>(page.ColumnInt(1)));
    ++n;
  }
  if (!page.ok() || !total.ok()) {
    reply.WriteU8(kResultStoreFailed);
    reply.WriteU32(uin);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin);
  reply.WriteU8(start + n >= all ? 1 : 0);
  reply.WriteU16(n);
  reply.WriteBytes(users.bytes());
}

void HandleIdols(RequestContext& request, ByteWriter& reply) { HandlePage(request, reply, false); }
void HandleFans(RequestContext& request, ByteWriter& reply) { HandlePage(request, reply, true); }

// u32 own uin, u32 reserved, u32 kinds, u16 count, u16 conditions (u8 kind, u8 length, value); conditions are
// read and not applied.
void HandleRelatives(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t self = 0, ext = 0, kinds = 0;
  uint16_t count = 0, conditions = 0;
  in.ReadU32(self);
  in.ReadU32(ext);
  in.ReadU32(kinds);
  in.ReadU16(count);
  in.ReadU16(conditions);
  for (uint16_t i = 0; i < conditions && !in.failed(); ++i) {
    uint8_t kind = 0, length = 0;
    in.ReadU8(kind);
    in.ReadU8(length);
    in.Skip(length);
  }
  if (in.failed() || !in.AtEnd()) {
    reply.WriteU8(kResultMalformed);
    reply.WriteU32(self);
    return;
  }
  if (self != request.uin || count > kRelativesMax) {
    reply.WriteU8(kResultRefused);
    reply.WriteU32(self);
    return;
  }
  struct Relative {
    uint32_t uin;
    uint8_t from;
  };
  std::vector<Relative> found;
  if (kinds & kHostFriends) {
    Statement buddies = request.db.Prepare(
        "SELECT b.buddy_uin FROM buddies b JOIN accounts a ON a.uin = b.buddy_uin WHERE b.uin = ?1 "
        "ORDER BY b.buddy_uin");
    buddies.Bind(1, self);
    while (buddies.Step() && found.size() < count) found.push_back({static_cast<uint32_t>(buddies.ColumnInt(0)), 1});
  }
  Statement others = request.db.Prepare(
      "SELECT relative_uin, kind FROM relatives WHERE uin = ?1 AND (kind & ?2) != 0 ORDER BY kind, relative_uin");
  others.Bind(1, self).Bind(2, kinds & ~kHostFriends);
  while (others.Step() && found.size() < count) {
    found.push_back({static_cast<uint32_t>(others.ColumnInt(0)), static_cast<uint8_t>(others.ColumnInt(1))});
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(self);
  reply.WriteU8(static_cast<uint8_t>(found.size()));
  for (const Relative& r : found) {
    reply.WriteU32(r.uin);
    reply.WriteU8(r.from);
  }
}

const HandlerRegistrar kIdols(kMicroblogCommand, kIdolsSub, HandleIdols);
const HandlerRegistrar kFans(kMicroblogCommand, kFansSub, HandleFans);
const HandlerRegistrar kRelatives(kMicroblogCommand, kRelativesSub, HandleRelatives);

}  // namespace

}  // namespace server
