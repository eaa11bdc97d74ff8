// The host's changes of the sender's relations (command 0x0F10): follow (4), unfollow (5), block (6) and
// unblock (7) of one user, u32 uin in the body. The reply after the result carries the sender's idol and block
// counts as they are afterwards. Blocking ends the follows between the two; a blocked user cannot be followed.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/sub_header.h"

#include <QDateTime>

namespace server {

namespace {

// One handler serves all four sub-commands: HandleChange checks the body and the two accounts,
// picks the row of kChanges whose sub matches the request, and runs its statements inside one
// transaction. The counts are read after the commit, so they include the change. A refusal or
// failure is answered by its result byte alone, without counts.
constexpr uint16_t kFollowSub = 0x0004;
constexpr uint16_t kUnfollowSub = 0x0005;
constexpr uint16_t kBlockSub = 0x0006;
constexpr uint16_t kUnblockSub = 0x0007;
constexpr uint8_t kResultBlocked = 2;

struct Change {
  uint16_t sub;
  // Run in array order; an unused second slot is null and is skipped. Only a block needs both: the
  // new row, then the delete of the follows in either direction.
  const char* sql[2];
};

// ?1 the sender, ?2 the user acted on, ?3 the time.
constexpr Change kChanges[] = {
    {kFollowSub, {"INSERT OR IGNORE INTO follows (uin, idol_uin, since) VALUES (?1, ?2, ?3)", nullptr}},
    {kUnfollowSub, {"DELETE FROM follows WHERE uin = ?1 AND idol_uin = ?2 AND ?3 >= 0", nullptr}},
    {kBlockSub,
     {"INSERT OR IGNORE INTO blocks (uin, blocked_uin, since) VALUES (?1, ?2, ?3)",
      "DELETE FROM follows WHERE ((uin = ?1 AND idol_uin = ?2) OR (uin = ?2 AND idol_uin = ?1)) AND ?3 >= 0"}},
    {kUnblockSub, {"DELETE FROM blocks WHERE uin = ?1 AND blocked_uin = ?2 AND ?3 >= 0", nullptr}},
};

int64_t CountOf(Database& db, const char* sql, uint32_t uin) {
  Statement q = db.Prepare(sql);
  q.Bind(1, uin);
  return q.Step() ? q.ColumnInt(0) : 0;
}

bool Blocked(Database& db, uint32_t by, uint32_t uin) {
  Statement q = db.Prepare("SELECT 1 FROM blocks WHERE uin = ?1 AND blocked_uin = ?2");
  q.Bind(1, by).Bind(2, uin);
  return q.Step();
}

void HandleChange(RequestContext& request, ByteWriter& reply) {
  uint32_t uin = 0;
  request.body.ReadU32(uin);
  if (request.body.failed() || !request.body.AtEnd()) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  const uint32_t self = request.uin;
  if (uin == 0 || uin == self || !AccountExists(request.db, uin) || !AccountExists(request.db, self)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  const uint16_t sub = request.header.sub_command;
  // A block in either direction stops a follow. The other changes skip this check, so a user can
  // still unfollow, block or unblock someone who blocked them.
  if (sub == kFollowSub && (Blocked(request.db, self, uin) || Blocked(request.db, uin, self))) {
    reply.WriteU8(kResultBlocked);
    return;
  }
  Transaction t(request.db);
  bool ok = true;
  for (const Change& change : kChanges) {
    if (change.sub != sub) continue;
    for (const char* sql : change.sql) {
      if (!sql) continue;
      Statement s = request.db.Prepare(sql);
      // All three values are bound for whichever statement was picked, which is why the deletes
      // carry the otherwise idle test ?3 >= 0: without it they would have no third parameter to
      // bind.
      s.Bind(1, self).Bind(2, uin).Bind(3, QDateTime::currentSecsSinceEpoch());
      ok = ok && s.Run();
    }
  }
  // Commit is reached only when each statement succeeded, so a block is not committed when
  // removing its follows failed.
  if (!ok || !t.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(static_cast<uint32_t>(CountOf(request.db, "SELECT COUNT(*) FROM follows WHERE uin = ?1", self)));
  reply.WriteU32(static_cast<uint32_t>(CountOf(request.db, "SELECT COUNT(*) FROM blocks WHERE uin = ?1", self)));
}

const HandlerRegistrar kFollow(kHostUserCommand, kFollowSub, HandleChange);
const HandlerRegistrar kUnfollow(kHostUserCommand, kUnfollowSub, HandleChange);
const HandlerRegistrar kBlock(kHostUserCommand, kBlockSub, HandleChange);
const HandlerRegistrar kUnblock(kHostUserCommand, kUnblockSub, HandleChange);

}  // namespace

}  // namespace server
