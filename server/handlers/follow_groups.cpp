// Follow groups: the named groups into which a user sorts the accounts he follows (0x162/0xf7a8 to 0xf7ac), the
// members of one group (0x165/0xf7b2), the special-follow group with its fixed id (0x165/0xf7a8, 0xf7aa) and the
// relation check that tells which of some users the sender follows and in which groups (0x162/0xf7c6).
//
// Only followed accounts are members: an unfollowed or blocked account drops out of every group on reading.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <algorithm>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kAddSub = 0xf7a8;
constexpr uint16_t kDeleteSub = 0xf7a9;
constexpr uint16_t kMoveSub = 0xf7aa;
constexpr uint16_t kRenameSub = 0xf7ab;
constexpr uint16_t kListSub = 0xf7ac;
constexpr uint16_t kMembersSub = 0xf7b2;
constexpr uint16_t kCheckSub = 0xf7c6;

constexpr uint16_t kSpecialGroup = 3551;
constexpr int64_t kGroupsMax = 20;
constexpr uint16_t kMembersPageMax = 100;
constexpr uint16_t kCheckMax = 50;
constexpr qsizetype kGroupNameMax = 64;
/// The group exists already; the limit of groups is reached.
constexpr uint8_t kResultGroupExists = 106;
constexpr uint8_t kResultGroupsFull = 21;

const SchemaRegistrar kSchema("follow_groups", R"sql(
  CREATE TABLE IF NOT EXISTS follow_groups (
    uin INTEGER NOT NULL,
    group_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    PRIMARY KEY (uin, group_id));
  CREATE TABLE IF NOT EXISTS follow_group_members (
    uin INTEGER NOT NULL,
    group_id INTEGER NOT NULL,
    member_uin INTEGER NOT NULL,
    PRIMARY KEY (uin, group_id, member_uin));
)sql");

constexpr char kFollowedMembers[] =
    "SELECT g.member_uin FROM follow_group_members g JOIN follows f ON f.uin = g.uin AND f.idol_uin = g.member_uin "
    "WHERE g.uin = ?1 AND g.group_id = ?2 ORDER BY f.since DESC, g.member_uin LIMIT ?3 OFFSET ?4";

bool Unreadable(RequestContext& request, ByteWriter& reply, const char* what) {
  if (!request.body.failed() && request.body.AtEnd()) return false;
  LogBadRequest("follow groups: unreadable %s request from %u", what, request.uin);
  reply.WriteU8(kResultMalformed);
  return true;
}

bool GroupExists(Database& db, uint32_t uin, uint16_t group) {
  Statement q = db.Prepare("SELECT 1 FROM follow_groups WHERE uin = ?1 AND group_id = ?2");
  q.Bind(1, uin).Bind(2, group);
  return q.Step();
}

bool Follows(Database& db, uint32_t uin, uint32_t idol) {
  Statement q = db.Prepare("SELECT 1 FROM follows WHERE uin = ?1 AND idol_uin = ?2");
  q.Bind(1, uin).Bind(2, idol);
  return q.Step();
}

// The sender's groups that hold `member`, by id.
std::vector<uint16_t> GroupsOf(Database& db, uint32_t uin, uint32_t member) {
  Statement q =
      db.Prepare("SELECT group_id FROM follow_group_members WHERE uin = ?1 AND member_uin = ?2 ORDER BY group_id");
  q.Bind(1, uin).Bind(2, member);
  std::vector<uint16_t> ids;
  while (q.Step()) ids.push_back(static_cast<uint16_t>(q.ColumnInt(0)));
  return ids;
}

void WriteIds(ByteWriter& out, const std::vector<uint16_t>& ids) {
  out.WriteU16(static_cast<uint16_t>(ids.size()));
  for (uint16_t id : ids) out.WriteU16(id);
}

bool ReadIds(ByteReader& in, std::vector<uint16_t>& ids) {
  uint16_t n = 0;
  if (!in.ReadU16(n) || n > in.remaining() / 2) return false;
  ids.resize(n);
  for (uint16_t& id : ids) in.ReadU16(id);
  return !in.failed();
}

bool ValidName(const QString& name) { return !name.trimmed().isEmpty() && name.size() <= kGroupNameMax; }

// u16 group id (0: the server picks one), name with a one-byte length; the reply names the group's id.
void AddGroup(RequestContext& request, ByteWriter& reply, bool special) {
  uint16_t wanted = 0;
  QString name;
  request.body.ReadU16(wanted);
  request.body.ReadString8(name);
  if (Unreadable(request, reply, "add group")) return;
  Database& db = request.db;
  const uint32_t self = request.uin;
  // The special group has its fixed id; the others get the next free one.
  if (!ValidName(name) || (special ? wanted != kSpecialGroup : wanted != 0)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  if (special && GroupExists(db, self, kSpecialGroup)) {
    reply.WriteU8(kResultGroupExists);
    return;
  }
  Statement same = db.Prepare("SELECT 1 FROM follow_groups WHERE uin = ?1 AND name = ?2");
  same.Bind(1, self).Bind(2, name);
  if (same.Step()) {
    reply.WriteU8(kResultGroupExists);
    return;
  }
  Statement count = db.Prepare(
      "SELECT COUNT(*), COALESCE(MAX(group_id), 0) FROM follow_groups "
      "WHERE uin = ?1 AND group_id <> ?2");
  count.Bind(1, self).Bind(2, kSpecialGroup);
  const bool read = count.Step();
  if (!read || !count.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  if (!special && count.ColumnInt(0) >= kGroupsMax) {
    reply.WriteU8(kResultGroupsFull);
    return;
  }
  uint16_t id = special ? kSpecialGroup : static_cast<uint16_t>(count.ColumnInt(1) + 1);
  if (id == kSpecialGroup) id = special ? id : id + 1;
  Statement insert = db.Prepare("INSERT INTO follow_groups (uin, group_id, name) VALUES (?1, ?2, ?3)");
  insert.Bind(1, self).Bind(2, id).Bind(3, name);
  if (!insert.Run()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(id);
}

void HandleAdd(RequestContext& request, ByteWriter& reply) { AddGroup(request, reply, false); }
void HandleAddSpecial(RequestContext& request, ByteWriter& reply) { AddGroup(request, reply, true); }

void HandleDelete(RequestContext& request, ByteWriter& reply) {
  uint16_t group = 0;
  request.body.ReadU16(group);
  if (Unreadable(request, reply, "delete group")) return;
  if (!GroupExists(request.db, request.uin, group)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  Transaction t(request.db);
  bool ok = true;
  for (const char* sql : {"DELETE FROM follow_group_members WHERE uin = ?1 AND group_id = ?2",
                          "DELETE FROM follow_groups WHERE uin = ?1 AND group_id = ?2"}) {
    Statement s = request.db.Prepare(sql);
    s.Bind(1, request.uin).Bind(2, group);
    ok = ok && s.Run();
  }
  reply.WriteU8(ok && t.Commit() ? kResultOk : kResultStoreFailed);
}

// u16 entries, each u32 followed uin, the group ids it leaves, the group ids it joins (u16 count, u16 ids). The
// whole move is refused when an entry names an account that is not followed or a group that the sender lacks.
void HandleMove(RequestContext& request, ByteWriter& reply) {
  struct Move {
    uint32_t uin = 0;
    std::vector<uint16_t> leave, join;
  };
  std::vector<Move> moves;
  uint16_t n = 0;
  ByteReader& in = request.body;
  if (in.ReadU16(n)) {
    for (uint16_t i = 0; i < n && !in.failed(); ++i) {
      Move m;
      in.ReadU32(m.uin);
      if (!ReadIds(in, m.leave) || !ReadIds(in, m.join)) break;
      moves.push_back(std::move(m));
    }
  }
  if (moves.size() != n) in.Skip(in.remaining() + 1);
  if (Unreadable(request, reply, "move")) return;
  Database& db = request.db;
  const uint32_t self = request.uin;
  for (const Move& m : moves) {
    bool known = Follows(db, self, m.uin);
    for (uint16_t g : m.leave) known = known && GroupExists(db, self, g);
    for (uint16_t g : m.join) known = known && GroupExists(db, self, g);
    if (!known) {
      reply.WriteU8(kResultRefused);
      return;
    }
  }
  Transaction t(db);
  bool ok = true;
  for (const Move& m : moves) {
    for (uint16_t g : m.leave) {
      Statement s = db.Prepare("DELETE FROM follow_group_members WHERE uin = ?1 AND group_id = ?2 AND member_uin = ?3");
      s.Bind(1, self).Bind(2, g).Bind(3, m.uin);
      ok = ok && s.Run();
    }
    for (uint16_t g : m.join) {
      Statement s =
          db.Prepare("INSERT OR IGNORE INTO follow_group_members (uin, group_id, member_uin) VALUES (?1, ?2, ?3)");
      s.Bind(1, self).Bind(2, g).Bind(3, m.uin);
      ok = ok && s.Run();
    }
  }
  reply.WriteU8(ok && t.Commit() ? kResultOk : kResultStoreFailed);
}

// u16 group id, old name, new name (one-byte lengths). The old name is the caller's view and is not checked.
void HandleRename(RequestContext& request, ByteWriter& reply) {
  uint16_t group = 0;
  QString old_name, new_name;
  request.body.ReadU16(group);
  request.body.ReadString8(old_name);
  request.body.ReadString8(new_name);
  if (Unreadable(request, reply, "rename group")) return;
  if (!ValidName(new_name) || !GroupExists(request.db, request.uin, group)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  Statement same = request.db.Prepare("SELECT 1 FROM follow_groups WHERE uin = ?1 AND name = ?2 AND group_id <> ?3");
  same.Bind(1, request.uin).Bind(2, new_name).Bind(3, group);
  if (same.Step()) {
    reply.WriteU8(kResultGroupExists);
    return;
  }
  Statement s = request.db.Prepare("UPDATE follow_groups SET name = ?3 WHERE uin = ?1 AND group_id = ?2");
  s.Bind(1, request.uin).Bind(2, group).Bind(3, new_name);
  reply.WriteU8(s.Run() ? kResultOk : kResultStoreFailed);
}

void HandleList(RequestContext& request, ByteWriter& reply) {
  if (Unreadable(request, reply, "group list")) return;
  Statement q = request.db.Prepare("SELECT group_id, name FROM follow_groups WHERE uin = ?1 ORDER BY group_id");
  q.Bind(1, request.uin);
  ByteWriter groups;
  uint16_t n = 0;
  while (q.Step()) {
    groups.WriteU16(static_cast<uint16_t>(q.ColumnInt(0)));
    groups.WriteString8(q.ColumnText(1));
    ++n;
  }
  if (!q.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(n);
  reply.WriteBytes(groups.bytes());
}

// u32 own uin, u32 group, u32 sort, u32 reserved, u32 start, u16 count. Every reply echoes the uin and the group;
// a member carries the sender's groups that hold it and no TLVs.
void HandleMembers(RequestContext& request, ByteWriter& reply) {
  uint32_t self = 0, group = 0, sort = 0, reserved = 0, start = 0;
  uint16_t count = 0;
  ByteReader& in = request.body;
  in.ReadU32(self);
  in.ReadU32(group);
  in.ReadU32(sort);
  in.ReadU32(reserved);
  in.ReadU32(start);
  in.ReadU16(count);
  if (Unreadable(request, reply, "group members")) return;
  auto refuse = [&](uint8_t result) {
    reply.WriteU8(result);
    reply.WriteU32(self);
    reply.WriteU32(group);
  };
  if (self != request.uin || group > 0xFFFF || !GroupExists(request.db, self, static_cast<uint16_t>(group))) {
    refuse(kResultRefused);
    return;
  }
  const uint16_t n = std::min(count, kMembersPageMax);
  Statement q = request.db.Prepare(kFollowedMembers);
  q.Bind(1, self).Bind(2, group).Bind(3, n + 1).Bind(4, start);
  std::vector<uint32_t> members;
  while (q.Step()) members.push_back(static_cast<uint32_t>(q.ColumnInt(0)));
  if (!q.ok()) {
    refuse(kResultStoreFailed);
    return;
  }
  const bool over = members.size() <= n;
  if (!over) members.resize(n);
  reply.WriteU8(kResultOk);
  reply.WriteU32(self);
  reply.WriteU32(group);
  reply.WriteU8(0);
  reply.WriteU8(over ? 1 : 0);
  reply.WriteU16(static_cast<uint16_t>(members.size()));
  for (uint32_t member : members) {
    reply.WriteU32(member);
    WriteIds(reply, GroupsOf(request.db, self, member));
    reply.WriteU8(0);
  }
}

// u16 count, u32 uins: the ones the sender follows, each with the sender's groups that hold it.
void HandleCheck(RequestContext& request, ByteWriter& reply) {
  uint16_t n = 0;
  ByteReader& in = request.body;
  std::vector<uint32_t> uins;
  if (in.ReadU16(n) && n <= kCheckMax) {
    uins.resize(n);
    for (uint32_t& uin : uins) in.ReadU32(uin);
  }
  if (Unreadable(request, reply, "relation check")) return;
  if (n > kCheckMax) {
    reply.WriteU8(kResultRefused);
    return;
  }
  ByteWriter found;
  uint16_t count = 0;
  for (uint32_t uin : uins) {
    if (!Follows(request.db, request.uin, uin)) continue;
    found.WriteU32(uin);
    WriteIds(found, GroupsOf(request.db, request.uin, uin));
    ++count;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(count);
  reply.WriteBytes(found.bytes());
}

const HandlerRegistrar kAdd(kPageVisitCommand, kAddSub, HandleAdd);
const HandlerRegistrar kDelete(kPageVisitCommand, kDeleteSub, HandleDelete);
const HandlerRegistrar kMove(kPageVisitCommand, kMoveSub, HandleMove);
const HandlerRegistrar kRename(kPageVisitCommand, kRenameSub, HandleRename);
const HandlerRegistrar kList(kPageVisitCommand, kListSub, HandleList);
const HandlerRegistrar kCheck(kPageVisitCommand, kCheckSub, HandleCheck);
const HandlerRegistrar kMembers(kMicroblogCommand, kMembersSub, HandleMembers);
const HandlerRegistrar kAddSpecial(kMicroblogCommand, kAddSub, HandleAddSpecial);
const HandlerRegistrar kMoveSpecial(kMicroblogCommand, kMoveSub, HandleMove);

}  // namespace

}  // namespace server
