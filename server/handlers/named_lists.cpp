// Named lists: a user's own named collections of accounts. Their creators create, edit and delete them and add and
// remove members; anybody follows them, pages through their members, followers and messages (a private list only
// for its creator) and asks for their attributes and for the list counts of users.
//
// Attribute values travel as entries of a field id and a 16-bit length; numbers as decimal text.

#include "server/handlers/named_lists.h"

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QDateTime>
#include <QtDebug>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace server {

namespace {

// Each sub-command number here is tied to its handler by a registrar at the end of the unnamed
// namespace. The followed, created and in-lists numbers have a second use: KindOf takes them as
// the selector of a query, for the pages and for the counts.
constexpr uint16_t kCreateSub = 0x11c;
constexpr uint16_t kDeleteSub = 0x11d;
constexpr uint16_t kModifySub = 0x11e;
constexpr uint16_t kInfoSub = 0x11f;
constexpr uint16_t kAddUsersSub = 0x120;
constexpr uint16_t kDelUsersSub = 0x121;
constexpr uint16_t kMembersSub = 0x122;
constexpr uint16_t kFollowSub = 0x123;
constexpr uint16_t kUnfollowSub = 0x124;
constexpr uint16_t kFollowersSub = 0x125;
constexpr uint16_t kFollowedListsSub = 0x126;
constexpr uint16_t kCreatedListsSub = 0x127;
constexpr uint16_t kInListsSub = 0x128;
constexpr uint16_t kUserCountsSub = 0x129;
constexpr uint16_t kUserInListsSub = 0x12a;
constexpr uint16_t kChangeFieldSub = 0x12b;
constexpr uint16_t kMallSub = 0x12c;

// This result is followed by a count and the ids of the refused fields, as WriteRefused lays them
// out; the other error results here stand alone as one byte.
constexpr uint8_t kResultFieldsRefused = 93;
// The same value as kResultListFull below. Which limit was hit follows from the request: create
// answers with this one, add users with the other.
constexpr uint8_t kResultTooManyLists = 98;
constexpr uint8_t kResultListFull = 98;

// HandleInfo can answer all eleven of these ids. ReadFieldBlock accepts only status, message
// filter, name, description and tag, so the rest cannot be set by a create or an edit.
constexpr uint16_t kFieldCreator = 15001;
constexpr uint16_t kFieldMembers = 15003;
constexpr uint16_t kFieldFollowers = 15004;
constexpr uint16_t kFieldCreated = 15005;
constexpr uint16_t kFieldModified = 15006;
constexpr uint16_t kFieldStatus = 15007;
constexpr uint16_t kFieldShareCount = 15008;
constexpr uint16_t kFieldMsgFilter = 15009;
constexpr uint16_t kFieldName = 25001;
constexpr uint16_t kFieldDesc = 25002;
constexpr uint16_t kFieldTag = 25006;

// HandleUserCounts translates each of these ids into the sub-command whose pages list the same
// relation.
constexpr uint16_t kUserFollowCount = 11001;
constexpr uint16_t kUserCreateCount = 11002;
constexpr uint16_t kUserInCount = 11003;

// These bits also stand as plain numbers in the SQL texts: (status & 1) is private, (status & 2)
// is deleted, and (status & 3) = 0 is public and live. A changed value here must be changed in
// those statements too.
constexpr uint32_t kStatusPrivate = 0x1;
constexpr uint32_t kStatusDeleted = 0x2;

// The three text limits are compared with QString::size(), which counts UTF-16 units and not
// bytes. A character outside the basic plane, such as most emoji, takes two of the 20 units of a
// name.
constexpr int kNameMax = 20;
constexpr int kDescMax = 100;
constexpr int kTagMax = 60;
constexpr int kMembersPerList = 500;
// Asking for more is no error: the count is cut to this number, and the page offset is then
// reckoned with the cut size.
constexpr uint16_t kPageMax = 50;
// Skipped in the requests for attributes and counts, and written as zeros after each id in the
// records of their replies.
constexpr qsizetype kZeroGap = 8;
constexpr qsizetype kPageReserve = 4;
// List ids leave 32 bits, as the clients must expect.
constexpr int64_t kFirstListId = (int64_t{1} << 32) + 1;

constexpr uint8_t kOptAdd = 1;
constexpr uint8_t kOptSubtract = 2;

// List messages: the request tail after the list blocks, and the state byte of the reply.
constexpr qsizetype kTimelineHead = 8;
// The sum of what HandleListTimeline reads after the list blocks: 4 skipped, 1 page, 2 count, 4
// time, 8 id and 11 skipped make 30. The number of lists is worked out from it, so it must change
// together with those reads.
constexpr qsizetype kTimelineTail = 30;
// Two 16-bit words and the 64-bit list id: 2 + 2 + 8.
constexpr qsizetype kTimelineListBlock = 12;
constexpr uint8_t kMoreOlder = 1;
constexpr uint8_t kNoOlder = 2;
constexpr int kTimelineMax = 70;

// The primary key of the member and follower tables allows one row for a list and a user, and
// serves lookups by list. The extra index on uin serves the opposite question, which lists a user
// is in or follows. IF NOT EXISTS lets the script run again on a database that has the tables.
const SchemaRegistrar kSchema("named_lists", R"sql(
  CREATE TABLE IF NOT EXISTS named_lists (
    id INTEGER PRIMARY KEY,
    creator_uin INTEGER NOT NULL,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    tag TEXT NOT NULL DEFAULT '',
    status INTEGER NOT NULL DEFAULT 0,
    msg_filter INTEGER NOT NULL DEFAULT 0,
    share_count INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL DEFAULT 0,
    modified INTEGER NOT NULL DEFAULT 0);
  CREATE INDEX IF NOT EXISTS named_lists_by_creator ON named_lists (creator_uin);
  CREATE TABLE IF NOT EXISTS list_members (
    list_id INTEGER NOT NULL,
    uin INTEGER NOT NULL,
    since INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (list_id, uin));
  CREATE INDEX IF NOT EXISTS list_members_by_uin ON list_members (uin);
  CREATE TABLE IF NOT EXISTS list_followers (
    list_id INTEGER NOT NULL,
    uin INTEGER NOT NULL,
    since INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (list_id, uin));
  CREATE INDEX IF NOT EXISTS list_followers_by_uin ON list_followers (uin);
)sql");

// Seconds since the epoch cut to 32 bits, the width in which times are kept in ListRow and sent in
// replies.
uint32_t Now() { return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()); }

// One row of named_lists in memory. It is a snapshot: a handler that writes to the table does not
// update it.
struct ListRow {
  uint64_t id = 0;
  uint32_t creator = 0;
  QString name, description, tag;
  uint32_t status = 0, msg_filter = 0, share_count = 0, created = 0, modified = 0;
  // Deleted lists keep their row, so finding a list does not mean it may be used; handlers that
  // act on a list test this as well.
  bool live() const { return (status & kStatusDeleted) == 0; }
  // True only for a private list and somebody other than its creator. Members and followers get no
  // exception here; HandleInfo makes its own for followers.
  bool hidden_from(uint32_t uin) const { return (status & kStatusPrivate) && creator != uin; }
};

// Empty when no row has the id. A deleted list is returned like any other, because HandleInfo
// still has to report its status; other callers check live() themselves.
std::optional<ListRow> FindList(Database& db, uint64_t id) {
  Statement s = db.Prepare(
      "SELECT creator_uin, name, description, tag, status, msg_filter, share_count, created, modified "
      "FROM named_lists WHERE id = ?1");
  s.Bind(1, static_cast<int64_t>(id));
  if (!s.Step()) return std::nullopt;
  ListRow row;
  row.id = id;
  row.creator = static_cast<uint32_t>(s.ColumnInt(0));
  row.name = s.ColumnText(1);
  row.description = s.ColumnText(2);
  row.tag = s.ColumnText(3);
  row.status = static_cast<uint32_t>(s.ColumnInt(4));
  row.msg_filter = static_cast<uint32_t>(s.ColumnInt(5));
  row.share_count = static_cast<uint32_t>(s.ColumnInt(6));
  row.created = static_cast<uint32_t>(s.ColumnInt(7));
  row.modified = static_cast<uint32_t>(s.ColumnInt(8));
  return row;
}

// The statement must have one parameter and give one number in its first column. With no row the
// result is 0.
int64_t CountOf(Database& db, const char* sql, int64_t value) {
  Statement s = db.Prepare(sql);
  s.Bind(1, value);
  return s.Step() ? s.ColumnInt(0) : 0;
}

bool IsMember(Database& db, uint64_t list_id, uint32_t uin) {
  Statement s = db.Prepare("SELECT COUNT(*) FROM list_members WHERE list_id = ?1 AND uin = ?2");
  s.Bind(1, static_cast<int64_t>(list_id)).Bind(2, uin);
  return s.Step() && s.ColumnInt(0) > 0;
}

bool IsFollower(Database& db, uint64_t list_id, uint32_t uin) {
  Statement s = db.Prepare("SELECT COUNT(*) FROM list_followers WHERE list_id = ?1 AND uin = ?2");
  s.Bind(1, static_cast<int64_t>(list_id)).Bind(2, uin);
  return s.Step() && s.ColumnInt(0) > 0;
}

// Handlers read all their fields first without testing each read and then ask here once, before
// touching the database. Bytes left over count as unreadable just like a body that is too short.
// On true the answer is already written, so the caller must return without writing more.
bool Unreadable(RequestContext& request, ByteWriter& reply, const char* what) {
  if (!request.body.failed() && request.body.AtEnd()) return false;
  LogBadRequest("named lists: unreadable %s request from %u at byte %lld", what, request.uin,
                static_cast<long long>(request.body.position()));
  reply.WriteU8(kResultMalformed);
  return true;
}

// The count byte allows at most 255 ids. A failed read ends the loop, so a body that promises 200
// ids and holds 3 gives 3; the caller must then let Unreadable turn the request down.
std::vector<uint64_t> ReadIds64(ByteReader& in) {
  uint8_t count = 0;
  in.ReadU8(count);
  std::vector<uint64_t> ids;
  for (uint8_t i = 0; i < count && !in.failed(); ++i) {
    uint64_t id = 0;
    if (in.ReadU64(id)) ids.push_back(id);
  }
  return ids;
}

std::vector<uint16_t> ReadFieldIds(ByteReader& in) {
  uint8_t count = 0;
  in.ReadU8(count);
  std::vector<uint16_t> ids;
  for (uint8_t i = 0; i < count && !in.failed(); ++i) {
    uint16_t id = 0;
    if (in.ReadU16(id)) ids.push_back(id);
  }
  return ids;
}

// The count is one byte, so the vector may hold at most 255 ids. The callers keep to that: they
// pass a subset of what ReadIds64 gave, or at most kPageMax ids.
void WriteIds64(ByteWriter& reply, const std::vector<uint64_t>& ids) {
  reply.WriteU8(static_cast<uint8_t>(ids.size()));
  for (uint64_t id : ids) reply.WriteU64(id);
}

// The length is that of the encoded bytes, so text must be turned into UTF-8 before it comes here.
// For a name of 3 ASCII letters the entry takes 2 + 2 + 3 = 7 bytes.
void WriteEntry(ByteWriter& out, uint16_t field, const QByteArray& value) {
  out.WriteU16(field);
  out.WriteU16(static_cast<uint16_t>(value.size()));
  out.WriteBytes(value);
}

QByteArray NumberText(int64_t value) { return QByteArray::number(static_cast<qlonglong>(value)); }

// The fields of a create or an edit as the client sent them.
struct FieldBlock {
  // An absent value means the client did not send the field, which is different from an empty one:
  // an edit keeps the stored text for the first and clears it for the second.
  std::optional<uint32_t> status, msg_filter;
  std::optional<QString> name, description, tag;
};

// Empty text is taken as 0. Anything that is not a decimal number fitting 32 bits fails:
// "4294967295" is read, "4294967296" is not.
bool ReadNumberText(ByteReader& in, uint32_t& out) {
  QString text;
  if (!in.ReadString16(text)) return false;
  bool ok = text.isEmpty();
  out = ok ? 0 : text.toUInt(&ok);
  return ok;
}

// False for a block that cannot be read; a field id outside the five fails the read too.
bool ReadFieldBlock(ByteReader& in, FieldBlock& block) {
  uint8_t count = 0;
  if (!in.ReadU8(count)) return false;
  // Each pass takes one field; a field sent twice keeps its last value.
  for (uint8_t i = 0; i < count; ++i) {
    uint16_t field = 0;
    uint32_t number = 0;
    QString text;
    if (!in.ReadU16(field)) return false;
    switch (field) {
      case kFieldStatus:
        if (!ReadNumberText(in, number)) return false;
        block.status = number;
        break;
      case kFieldMsgFilter:
        if (!ReadNumberText(in, number)) return false;
        block.msg_filter = number;
        break;
      case kFieldName:
        if (!in.ReadString16(text)) return false;
        // Trimmed before it is checked and stored, so a name of blanks becomes empty and is
        // refused, and " news " counts as the same name as "news". Description and tag are kept as
        // typed.
        block.name = text.trimmed();
        break;
      case kFieldDesc:
        if (!in.ReadString16(text)) return false;
        block.description = text;
        break;
      case kFieldTag:
        if (!in.ReadString16(text)) return false;
        block.tag = text;
        break;
      default:
        // The length of an unknown field is not looked at, so there is no way to go on to the next
        // one; the whole block is given up.
        return false;
    }
  }
  return true;
}

// The fields a creator may not set as given; `self_list` is the list being edited, if any.
std::vector<uint16_t> RefusedFields(Database& db, uint32_t creator, const FieldBlock& block, uint64_t self_list) {
  std::vector<uint16_t> refused;
  // Only 0 and 1 pass. A status of 3 leaves 2 after the private bit is masked off and is refused,
  // so a client cannot mark a list deleted through a create or an edit.
  if (block.status && (*block.status & ~kStatusPrivate) != 0) refused.push_back(kFieldStatus);
  if (block.name) {
    // A name must be unique among the creator's own live lists; a deleted list frees its name, and
    // other users may use the same one. The list being edited is left out of the search, or
    // sending its unchanged name back would be refused.
    Statement same = db.Prepare(
        "SELECT COUNT(*) FROM named_lists WHERE creator_uin = ?1 AND name = ?2 AND (status & 2) = 0 AND id != ?3");
    same.Bind(1, creator).Bind(2, *block.name).Bind(3, static_cast<int64_t>(self_list));
    const bool taken = same.Step() && same.ColumnInt(0) > 0;
    if (block.name->isEmpty() || block.name->size() > kNameMax || taken) refused.push_back(kFieldName);
  }
  if (block.description && block.description->size() > kDescMax) refused.push_back(kFieldDesc);
  if (block.tag && block.tag->size() > kTagMax) refused.push_back(kFieldTag);
  // Every refused field is collected instead of stopping at the first, so the client can point out
  // all of them at once. The message filter is not checked here.
  return refused;
}

void WriteRefused(ByteWriter& reply, const std::vector<uint16_t>& refused) {
  reply.WriteU8(kResultFieldsRefused);
  reply.WriteU8(static_cast<uint8_t>(refused.size()));
  for (uint16_t id : refused) reply.WriteU16(id);
}

// 4 reserved bytes, the field block.
void HandleCreate(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  FieldBlock block;
  in.Skip(4);
  if (!ReadFieldBlock(in, block)) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (Unreadable(request, reply, "create")) return;
  // A create without a name gets an empty one, which RefusedFields then refuses. This also
  // guarantees that block.name holds a value when the insert below reads it. An edit skips this
  // step, as it may leave the name alone.
  if (!block.name) block.name = QString();
  // 0 stands for no list: created ids start at kFirstListId, so the name search leaves out none of
  // them.
  std::vector<uint16_t> refused = RefusedFields(request.db, request.uin, block, 0);
  if (!refused.empty()) {
    WriteRefused(reply, refused);
    return;
  }
  // Deleted lists do not count towards the limit, although their rows stay in the table.
  if (CountOf(request.db, "SELECT COUNT(*) FROM named_lists WHERE creator_uin = ?1 AND (status & 2) = 0",
              request.uin) >= kListsPerUser) {
    reply.WriteU8(kResultTooManyLists);
    return;
  }
  Statement last = request.db.Prepare("SELECT COALESCE(MAX(id), 0) FROM named_lists");
  // The first list gets 4294967297, which is 2^32 + 1, and later ones the highest id plus 1.
  // Deleted rows still count in the maximum, so deleting the newest list does not give its id to
  // the next one.
  const int64_t id = std::max<int64_t>(kFirstListId, (last.Step() ? last.ColumnInt(0) : 0) + 1);
  const uint32_t now = Now();
  Statement insert = request.db.Prepare(
      "INSERT INTO named_lists (id, creator_uin, name, description, tag, status, msg_filter, created, modified) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8)");
  // Fields the client did not send are stored as empty text or 0. The creation time is bound once
  // and used for both created and modified.
  insert.Bind(1, id).Bind(2, request.uin).Bind(3, *block.name).Bind(4, block.description.value_or(QString()));
  insert.Bind(5, block.tag.value_or(QString())).Bind(6, block.status.value_or(0)).Bind(7, block.msg_filter.value_or(0));
  insert.Bind(8, now);
  if (!insert.Run()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU64(static_cast<uint64_t>(id));
}

// The creator's live list of `id`, or an answer: refused for another user's list or a list that is gone.
std::optional<ListRow> OwnLiveList(RequestContext& request, ByteWriter& reply, uint64_t id) {
  std::optional<ListRow> list = FindList(request.db, id);
  // A missing list, a deleted one and one of another user get the same answer, so the reply does
  // not tell which of them it was. The result byte is written here; on an empty return the caller
  // must only return.
  if (!list || !list->live() || list->creator != request.uin) {
    reply.WriteU8(kResultRefused);
    return std::nullopt;
  }
  return list;
}

// u64 list, 12 reserved bytes. The list stays as a deleted record, so that its attributes say so.
void HandleDelete(RequestContext& request, ByteWriter& reply) {
  uint64_t id = 0;
  request.body.ReadU64(id);
  request.body.Skip(12);
  // The order matters: OwnLiveList is not reached after Unreadable has answered, so only one
  // result byte is written.
  if (Unreadable(request, reply, "delete") || !OwnLiveList(request, reply, id)) return;
  // The mark and the removal of members and followers belong together; without the transaction a
  // failure half way could leave a deleted list with members, or a live one without them.
  Transaction t(request.db);
  // The deleted bit is added to the status, so a private list goes from 1 to 3 and stays hidden
  // from other users.
  Statement mark = request.db.Prepare("UPDATE named_lists SET status = status | 2, modified = ?2 WHERE id = ?1");
  mark.Bind(1, static_cast<int64_t>(id)).Bind(2, Now());
  Statement members = request.db.Prepare("DELETE FROM list_members WHERE list_id = ?1");
  members.Bind(1, static_cast<int64_t>(id));
  Statement followers = request.db.Prepare("DELETE FROM list_followers WHERE list_id = ?1");
  followers.Bind(1, static_cast<int64_t>(id));
  if (!mark.Run() || !members.Run() || !followers.Run() || !t.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
}

// u64 list, 12 reserved bytes, the field block.
void HandleModify(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint64_t id = 0;
  FieldBlock block;
  in.ReadU64(id);
  in.Skip(12);
  if (!ReadFieldBlock(in, block)) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (Unreadable(request, reply, "modify")) return;
  std::optional<ListRow> list = OwnLiveList(request, reply, id);
  if (!list) return;
  // Passing the list's own id lets the client send all fields back with the old name among them.
  std::vector<uint16_t> refused = RefusedFields(request.db, request.uin, block, id);
  if (!refused.empty()) {
    WriteRefused(reply, refused);
    return;
  }
  // All editable columns are written each time; value_or puts the loaded value back for those the
  // client left out. The share count is not among them, as HandleChangeField has its own statement
  // for it.
  Statement update = request.db.Prepare(
      "UPDATE named_lists SET name = ?2, description = ?3, tag = ?4, status = ?5, msg_filter = ?6, modified = ?7 "
      "WHERE id = ?1");
  update.Bind(1, static_cast<int64_t>(id)).Bind(2, block.name.value_or(list->name));
  update.Bind(3, block.description.value_or(list->description)).Bind(4, block.tag.value_or(list->tag));
  update.Bind(5, block.status.value_or(list->status)).Bind(6, block.msg_filter.value_or(list->msg_filter));
  update.Bind(7, Now());
  reply.WriteU8(update.Run() ? kResultOk : kResultStoreFailed);
}

// The ids of lists, 8 reserved bytes, the field ids asked for. Lists that never existed are left out.
void HandleInfo(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  const std::vector<uint64_t> ids = ReadIds64(in);
  in.Skip(kZeroGap);
  const std::vector<uint16_t> fields = ReadFieldIds(in);
  if (Unreadable(request, reply, "list info")) return;
  // The records are collected apart because their number stands before them in the reply and is
  // known only after the lists that are left out have been skipped.
  ByteWriter records;
  uint8_t n = 0;
  for (uint64_t id : ids) {
    std::optional<ListRow> list = FindList(request.db, id);
    if (!list) continue;
    // Another user's private list is left out as if it never existed. Its follower, who has it among the lists he
    // follows, learns only whose it is and that it is private.
    const bool hidden = list->hidden_from(request.uin);
    // A user can be the follower of a hidden list when it was turned private after he followed it,
    // since HandleFollow does not let him follow one that is private already.
    if (hidden && !IsFollower(request.db, id, request.uin)) continue;
    ByteWriter entries;
    uint8_t m = 0;
    for (uint16_t field : fields) {
      // Skipped fields are not counted in m. If such a follower asks for name, creator and status,
      // his record holds two entries.
      if (hidden && field != kFieldCreator && field != kFieldStatus) continue;
      QByteArray value;
      switch (field) {
        case kFieldCreator:
          value = NumberText(list->creator);
          break;
        case kFieldMembers:
          value = NumberText(
              CountOf(request.db, "SELECT COUNT(*) FROM list_members WHERE list_id = ?1", static_cast<int64_t>(id)));
          break;
        case kFieldFollowers:
          value = NumberText(
              CountOf(request.db, "SELECT COUNT(*) FROM list_followers WHERE list_id = ?1", static_cast<int64_t>(id)));
          break;
        case kFieldCreated:
          value = NumberText(list->created);
          break;
        case kFieldModified:
          value = NumberText(list->modified);
          break;
        case kFieldStatus:
          value = NumberText(list->status);
          break;
        case kFieldShareCount:
          value = NumberText(list->share_count);
          break;
        case kFieldMsgFilter:
          value = NumberText(list->msg_filter);
          break;
        case kFieldName:
          value = list->name.toUtf8();
          break;
        case kFieldDesc:
          value = list->description.toUtf8();
          break;
        case kFieldTag:
          value = list->tag.toUtf8();
          break;
        default:
          // This continues the loop over the fields, so an unknown id gets no entry and does not
          // raise m.
          continue;
      }
      WriteEntry(entries, field, value);
      ++m;
    }
    // A list that is found gets a record even when none of the fields asked for gave an entry; m
    // is then 0.
    records.WriteU64(id);
    records.WriteZeros(kZeroGap);
    records.WriteU8(m);
    records.WriteBytes(entries.bytes());
    ++n;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(kResultOk);
  reply.WriteU8(n);
  reply.WriteBytes(records.bytes());
}

// u64 list, u16 count, the uins. The reply names the users that were not added (or not removed);
// a member already there or a user already gone is done.
void HandleUsers(RequestContext& request, ByteWriter& reply, bool add) {
  ByteReader& in = request.body;
  uint64_t id = 0;
  uint16_t count = 0;
  in.ReadU64(id);
  in.ReadU16(count);
  std::vector<uint32_t> uins;
  for (uint16_t i = 0; i < count && !in.failed(); ++i) {
    uint32_t uin = 0;
    if (in.ReadU32(uin)) uins.push_back(uin);
  }
  if (Unreadable(request, reply, add ? "add users" : "remove users")) return;
  // A member may take himself off another user's list; every other change is the creator's.
  const bool leaving = !add && uins.size() == 1 && uins[0] == request.uin;
  if (leaving) {
    std::optional<ListRow> list = FindList(request.db, id);
    if (!list || !list->live() || list->hidden_from(request.uin)) {
      reply.WriteU8(kResultRefused);
      return;
    }
  } else if (!OwnLiveList(request, reply, id)) {
    return;
  }
  const auto list_id = static_cast<int64_t>(id);
  // Counted once and then kept up to date in the loop, so that the limit also holds within one
  // batch.
  int64_t members = CountOf(request.db, "SELECT COUNT(*) FROM list_members WHERE list_id = ?1", list_id);
  // A full list takes nobody, which the client tells its user in so many words.
  if (add && members >= kMembersPerList) {
    reply.WriteU8(kResultListFull);
    return;
  }
  Transaction t(request.db);
  std::vector<uint32_t> failed;
  const uint32_t now = Now();
  for (uint32_t uin : uins) {
    const bool member = IsMember(request.db, id, uin);
    // A user who is a member already counts as added, and one who is not as removed, so that
    // a batch sent again after a lost answer goes through.
    if (member == add) continue;
    // With 499 members and three new users in the batch, the first brings the list to 500 and the
    // other two are reported as failed.
    const bool allowed = !add || (AccountExists(request.db, uin) && members < kMembersPerList);
    Statement change = request.db.Prepare(add ? "INSERT INTO list_members (list_id, uin, since) VALUES (?1, ?2, ?3)"
                                              : "DELETE FROM list_members WHERE list_id = ?1 AND uin = ?2");
    change.Bind(1, list_id).Bind(2, uin);
    // The delete text has only two parameters, so the time is bound for the insert alone.
    if (add) change.Bind(3, now);
    if (!allowed || !change.Run()) {
      // One user's failure does not stop the batch; the others are still stored and the client
      // learns whom to show as not added or not removed.
      failed.push_back(uin);
      continue;
    }
    if (add) ++members;
  }
  if (!t.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(static_cast<uint16_t>(failed.size()));
  for (uint32_t uin : failed) reply.WriteU32(uin);
}

void HandleAddUsers(RequestContext& request, ByteWriter& reply) { HandleUsers(request, reply, true); }
void HandleDelUsers(RequestContext& request, ByteWriter& reply) { HandleUsers(request, reply, false); }

// u64 list, u32 page, u16 count, 4 reserved bytes; the newest first.
void HandleListUsers(RequestContext& request, ByteWriter& reply, bool followers) {
  ByteReader& in = request.body;
  uint64_t id = 0;
  uint32_t page = 0;
  uint16_t count = 0;
  in.ReadU64(id);
  in.ReadU32(page);
  in.ReadU16(count);
  in.Skip(kPageReserve);
  if (Unreadable(request, reply, "list users")) return;
  std::optional<ListRow> list = FindList(request.db, id);
  if (!list || !list->live() || list->hidden_from(request.uin)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  const auto list_id = static_cast<int64_t>(id);
  // The offset below uses the cut size too: with a count of 80, page 1 starts at row 50, so pages
  // follow each other without a gap.
  const uint16_t size = std::min(count, kPageMax);
  const int64_t total = CountOf(request.db,
                                followers ? "SELECT COUNT(*) FROM list_followers WHERE list_id = ?1"
                                          : "SELECT COUNT(*) FROM list_members WHERE list_id = ?1",
                                list_id);
  // Users added in one batch share the same time, so uin is the second sort key; without it their
  // order could change between two pages. A count of 0 gives an empty page, still with the total.
  Statement rows = request.db.Prepare(
      followers ? "SELECT uin, since FROM list_followers WHERE list_id = ?1 ORDER BY since DESC, uin LIMIT ?2 OFFSET ?3"
                : "SELECT uin, since FROM list_members WHERE list_id = ?1 ORDER BY since DESC, uin LIMIT ?2 OFFSET ?3");
  // The product is taken in 64 bits, since a large page number times 50 does not fit 32.
  rows.Bind(1, list_id).Bind(2, size).Bind(3, int64_t{page} * size);
  ByteWriter users;
  uint16_t n = 0;
  while (rows.Step()) {
    users.WriteU32(static_cast<uint32_t>(rows.ColumnInt(0)));
    users.WriteU32(static_cast<uint32_t>(rows.ColumnInt(1)));
    ++n;
  }
  // The loop also ends when a step fails. The users are gathered in their own writer, so that case
  // can still be answered with a plain error.
  if (!rows.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU64(id);
  // The total has 16 bits in the reply and stops at 65535 instead of wrapping round; it counts the
  // whole list, not this page.
  reply.WriteU16(static_cast<uint16_t>(std::min<int64_t>(total, 0xFFFF)));
  reply.WriteU16(n);
  reply.WriteBytes(users.bytes());
}

void HandleMembers(RequestContext& request, ByteWriter& reply) { HandleListUsers(request, reply, false); }
void HandleFollowers(RequestContext& request, ByteWriter& reply) { HandleListUsers(request, reply, true); }

// The ids of lists. The reply names the lists that were not followed (or not unfollowed): gone, private, own, or
// followed (not followed) already.
void HandleFollow(RequestContext& request, ByteWriter& reply, bool follow) {
  const std::vector<uint64_t> ids = ReadIds64(request.body);
  if (Unreadable(request, reply, follow ? "follow" : "unfollow")) return;
  Transaction t(request.db);
  std::vector<uint64_t> failed;
  for (uint64_t id : ids) {
    std::optional<ListRow> list = FindList(request.db, id);
    // Looked up anew for each id, so an id sent twice in a follow request succeeds once and is
    // then named as failed, because the first pass already stored it.
    const bool following = IsFollower(request.db, id, request.uin);
    bool ok = false;
    if (follow) {
      ok = list && list->live() && !list->hidden_from(request.uin) && list->creator != request.uin && !following;
    } else {
      // Only the follower's own row matters here, so he can still unfollow a list that has become
      // private.
      ok = following;
    }
    if (ok) {
      Statement change =
          request.db.Prepare(follow ? "INSERT INTO list_followers (list_id, uin, since) VALUES (?1, ?2, ?3)"
                                    : "DELETE FROM list_followers WHERE list_id = ?1 AND uin = ?2");
      change.Bind(1, static_cast<int64_t>(id)).Bind(2, request.uin);
      if (follow) change.Bind(3, Now());
      ok = change.Run();
    }
    if (!ok) failed.push_back(id);
  }
  if (!t.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  // The result is ok even when every list failed; the client has to read the ids that follow.
  reply.WriteU8(kResultOk);
  WriteIds64(reply, failed);
}

void HandleFollowLists(RequestContext& request, ByteWriter& reply) { HandleFollow(request, reply, true); }
void HandleUnfollowLists(RequestContext& request, ByteWriter& reply) { HandleFollow(request, reply, false); }

// A user's lists of one kind (?1) as the asker (?2) may see them: live, and public, his own, or among the lists he
// follows one he follows. The pages and the counts of a user's lists see the same ones.
struct UserListKind {
  // The column goes into both the SELECT list and ORDER BY, and must use an alias that the FROM
  // text below it defines: l for the list, r for the relation.
  const char* time;  // the time of the relation
  // Everything from FROM to the end of WHERE, so that a page query and COUNT(*) can share it and
  // agree. It uses ?1 and ?2 only; the page query adds ?3 and ?4.
  const char* from;
};

// Followed lists have one more way in than the other two: r.uin = ?2 keeps a private list visible
// to the follower looking at his own lists, which matches what HandleInfo tells him about it.
UserListKind KindOf(uint16_t sub) {
  switch (sub) {
    case kCreatedListsSub:
      return {"l.created",
              "FROM named_lists l WHERE l.creator_uin = ?1 AND (l.status & 2) = 0 "
              "AND ((l.status & 1) = 0 OR l.creator_uin = ?2)"};
    case kFollowedListsSub:
      return {"r.since",
              "FROM list_followers r JOIN named_lists l ON l.id = r.list_id WHERE r.uin = ?1 AND (l.status & 2) = 0 "
              "AND ((l.status & 1) = 0 OR l.creator_uin = ?2 OR r.uin = ?2)"};
    // Used for kInListsSub. A member who is not the creator does not see a private list here, not
    // even when he asks about himself.
    default:
      return {"r.since",
              "FROM list_members r JOIN named_lists l ON l.id = r.list_id WHERE r.uin = ?1 AND (l.status & 2) = 0 "
              "AND ((l.status & 1) = 0 OR l.creator_uin = ?2)"};
  }
}

// u32 uin, u32 page, u16 count, 4 reserved bytes; the newest relation first.
void HandleUserLists(RequestContext& request, ByteWriter& reply, uint16_t sub) {
  ByteReader& in = request.body;
  uint32_t uin = 0, page = 0;
  uint16_t count = 0;
  in.ReadU32(uin);
  in.ReadU32(page);
  in.ReadU16(count);
  in.Skip(kPageReserve);
  if (Unreadable(request, reply, "user lists")) return;
  const UserListKind kind = KindOf(sub);
  // Only the fixed texts of KindOf are joined in; the values from the request are bound as
  // parameters. The list id settles the order of relations with the same time, so that pages stay
  // in step.
  const QByteArray sql = QByteArray("SELECT l.id, ") + kind.time + ' ' + kind.from + " ORDER BY " + kind.time +
                         " DESC, l.id DESC LIMIT ?3 OFFSET ?4";
  const uint16_t size = std::min(count, kPageMax);
  Statement rows = request.db.Prepare(sql.constData());
  rows.Bind(1, uin).Bind(2, request.uin).Bind(3, size).Bind(4, int64_t{page} * size);
  ByteWriter lists;
  uint16_t n = 0;
  while (rows.Step()) {
    lists.WriteU64(static_cast<uint64_t>(rows.ColumnInt(0)));
    lists.WriteU32(static_cast<uint32_t>(rows.ColumnInt(1)));
    ++n;
  }
  if (!rows.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin);
  reply.WriteU16(0);
  reply.WriteU16(n);
  reply.WriteBytes(lists.bytes());
}

void HandleFollowedLists(RequestContext& request, ByteWriter& reply) {
  HandleUserLists(request, reply, kFollowedListsSub);
}
void HandleCreatedLists(RequestContext& request, ByteWriter& reply) {
  HandleUserLists(request, reply, kCreatedListsSub);
}
void HandleInLists(RequestContext& request, ByteWriter& reply) { HandleUserLists(request, reply, kInListsSub); }

// The uins as 64 bits, 8 reserved bytes, the count ids asked for: the lists that the pages of each kind give.
void HandleUserCounts(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  const std::vector<uint64_t> uins = ReadIds64(in);
  in.Skip(kZeroGap);
  const std::vector<uint16_t> fields = ReadFieldIds(in);
  if (Unreadable(request, reply, "user counts")) return;
  ByteWriter records;
  for (uint64_t wide : uins) {
    // The uin arrives in 64 bits and its low 32 are looked up, while the record carries the value
    // as it was sent, so the client can match it to its request.
    const auto uin = static_cast<int64_t>(static_cast<uint32_t>(wide));
    ByteWriter entries;
    uint8_t m = 0;
    for (uint16_t field : fields) {
      // The field picks the sub-command and KindOf gives its condition, so the number equals what
      // the asker would find by paging through that kind to the end.
      uint16_t sub = 0;
      if (field == kUserFollowCount) {
        sub = kFollowedListsSub;
      } else if (field == kUserCreateCount) {
        sub = kCreatedListsSub;
      } else if (field == kUserInCount) {
        sub = kInListsSub;
      } else {
        continue;
      }
      Statement counted = request.db.Prepare((QByteArray("SELECT COUNT(*) ") + KindOf(sub).from).constData());
      counted.Bind(1, uin).Bind(2, request.uin);
      WriteEntry(entries, field, NumberText(counted.Step() ? counted.ColumnInt(0) : 0));
      ++m;
    }
    records.WriteU64(wide);
    records.WriteZeros(kZeroGap);
    records.WriteU8(m);
    records.WriteBytes(entries.bytes());
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(kResultOk);
  // Every uin sent gets a record, even one without a known field, so the count is simply that of
  // the request and fits its byte.
  reply.WriteU8(static_cast<uint8_t>(uins.size()));
  reply.WriteBytes(records.bytes());
}

// u32 uin, the ids of lists; the reply names those that contain the user.
void HandleUserInLists(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t uin = 0;
  in.ReadU32(uin);
  const std::vector<uint64_t> ids = ReadIds64(in);
  if (Unreadable(request, reply, "user in lists")) return;
  std::vector<uint64_t> found;
  for (uint64_t id : ids) {
    // Joining the list itself keeps out deleted lists and private ones of another creator; for the
    // asker these look the same as lists the user is not in.
    Statement s = request.db.Prepare(
        "SELECT COUNT(*) FROM list_members m JOIN named_lists l ON l.id = m.list_id "
        "WHERE m.list_id = ?1 AND m.uin = ?2 AND (l.status & 2) = 0 AND ((l.status & 1) = 0 OR l.creator_uin = ?3)");
    s.Bind(1, static_cast<int64_t>(id)).Bind(2, uin).Bind(3, request.uin);
    if (s.Step() && s.ColumnInt(0) > 0) found.push_back(id);
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin);
  WriteIds64(reply, found);
}

// u64 list, 12 reserved bytes, u8 operation, then (when there are changes) u8 count and (u16 field, u32 value)
// pairs. Only the share count may change, and it never goes below 0. Its creator changes it as he likes; anybody
// else who may read the list shares it once a request: one change that adds 1.
void HandleChangeField(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint64_t id = 0;
  uint8_t op = 0, count = 0;
  in.ReadU64(id);
  in.Skip(12);
  in.ReadU8(op);
  // The count may be missing when there are no changes. Reading it only if bytes are left keeps
  // such a request from being taken as cut short.
  if (!in.failed() && !in.AtEnd()) in.ReadU8(count);
  struct Change {
    uint16_t field;
    uint32_t value;
  };
  std::vector<Change> changes;
  for (uint8_t i = 0; i < count && !in.failed(); ++i) {
    Change c{};
    in.ReadU16(c.field);
    in.ReadU32(c.value);
    changes.push_back(c);
  }
  if (Unreadable(request, reply, "change field")) return;
  std::optional<ListRow> list = FindList(request.db, id);
  // True for no changes at all as well. The creator may therefore send an empty change, which
  // writes the old value back and answers ok, while one_share still refuses it to anybody else.
  const bool fields_ok =
      std::all_of(changes.begin(), changes.end(), [](const Change& c) { return c.field == kFieldShareCount; });
  const bool one_share = op == kOptAdd && changes.size() == 1 && changes[0].value == 1;
  if (!list || !list->live() || list->hidden_from(request.uin) || !fields_ok || (op != kOptAdd && op != kOptSubtract) ||
      (list->creator != request.uin && !one_share)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  // Worked out in 64 bits, so that neither a sum above 32 bits nor a difference below 0 wraps.
  // Taking 5 from 3 gives 0; a sum that is too large is stored as UINT32_MAX.
  int64_t value = list->share_count;
  for (const Change& c : changes) value = op == kOptAdd ? value + c.value : std::max<int64_t>(0, value - c.value);
  Statement update = request.db.Prepare("UPDATE named_lists SET share_count = ?2 WHERE id = ?1");
  update.Bind(1, static_cast<int64_t>(id)).Bind(2, std::min<int64_t>(value, UINT32_MAX));
  reply.WriteU8(update.Run() ? kResultOk : kResultStoreFailed);
}

// 4 reserved bytes, u16 count, 4 reserved bytes: the public lists with the most followers.
void HandleMall(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint16_t count = 0;
  in.Skip(4);
  in.ReadU16(count);
  in.Skip(4);
  if (Unreadable(request, reply, "list mall")) return;
  // The left join keeps lists without followers, and COUNT(f.uin) gives 0 for them where COUNT(*)
  // would give 1. Among equal counts the newer list, with the higher id, comes first.
  Statement rows = request.db.Prepare(
      "SELECT l.id FROM named_lists l LEFT JOIN list_followers f ON f.list_id = l.id WHERE (l.status & 3) = 0 "
      "GROUP BY l.id ORDER BY COUNT(f.uin) DESC, l.id DESC LIMIT ?1");
  rows.Bind(1, std::min(count, kPageMax));
  std::vector<uint64_t> ids;
  while (rows.Step()) ids.push_back(static_cast<uint64_t>(rows.ColumnInt(0)));
  reply.WriteU8(kResultOk);
  WriteIds64(reply, ids);
}

// These objects at namespace scope do their registering when they are constructed at program
// start. A new request type needs a sub-command number above, a handler and an entry here.
const HandlerRegistrar kCreate(kMicroblogCommand, kCreateSub, HandleCreate);
const HandlerRegistrar kDelete(kMicroblogCommand, kDeleteSub, HandleDelete);
const HandlerRegistrar kModify(kMicroblogCommand, kModifySub, HandleModify);
const HandlerRegistrar kInfo(kMicroblogCommand, kInfoSub, HandleInfo);
const HandlerRegistrar kAddUsers(kMicroblogCommand, kAddUsersSub, HandleAddUsers);
const HandlerRegistrar kDelUsers(kMicroblogCommand, kDelUsersSub, HandleDelUsers);
const HandlerRegistrar kMembers(kMicroblogCommand, kMembersSub, HandleMembers);
const HandlerRegistrar kFollow(kMicroblogCommand, kFollowSub, HandleFollowLists);
const HandlerRegistrar kUnfollow(kMicroblogCommand, kUnfollowSub, HandleUnfollowLists);
const HandlerRegistrar kFollowers(kMicroblogCommand, kFollowersSub, HandleFollowers);
const HandlerRegistrar kFollowedLists(kMicroblogCommand, kFollowedListsSub, HandleFollowedLists);
const HandlerRegistrar kCreatedLists(kMicroblogCommand, kCreatedListsSub, HandleCreatedLists);
const HandlerRegistrar kInLists(kMicroblogCommand, kInListsSub, HandleInLists);
const HandlerRegistrar kUserCounts(kMicroblogCommand, kUserCountsSub, HandleUserCounts);
const HandlerRegistrar kUserInLists(kMicroblogCommand, kUserInListsSub, HandleUserInLists);
const HandlerRegistrar kChangeField(kMicroblogCommand, kChangeFieldSub, HandleChangeField);
const HandlerRegistrar kMall(kMicroblogCommand, kMallSub, HandleMall);

}  // namespace

// u32 own uin, two zero words, per list (u16 0, u16 8, u64 id), two zero words, u8 page (0 newest, 1 older), u16
// count, u32 time and u64 id of the last message held, 11 reserved bytes. The messages of the lists' members,
// newest first.
void HandleListTimeline(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  // The request has no count of lists, so their number comes from its length: a body of 62 bytes
  // leaves 62 - 8 - 30 = 24, which is two blocks. This must be taken before the first read moves
  // the position.
  const qsizetype lists_bytes = in.remaining() - kTimelineHead - kTimelineTail;
  // The size is signed, so a body shorter than head and tail gives a negative number and is caught
  // by the first test. At least one list is required, and only whole blocks are accepted.
  if (lists_bytes < kTimelineListBlock || lists_bytes % kTimelineListBlock != 0) {
    LogBadRequest("named lists: list timeline of %lld bytes from %u", static_cast<long long>(in.remaining()),
                  request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  uint32_t self = 0, time = 0;
  uint16_t word = 0, count = 0;
  uint8_t page = 0;
  uint64_t last_id = 0;
  in.ReadU32(self);
  in.Skip(4);
  std::vector<uint64_t> ids;
  for (qsizetype i = 0; i < lists_bytes / kTimelineListBlock; ++i) {
    uint64_t id = 0;
    // Both words of the block are read only to get past them; their values are not checked.
    in.ReadU16(word);
    in.ReadU16(word);
    in.ReadU64(id);
    ids.push_back(id);
  }
  in.Skip(4);
  in.ReadU8(page);
  in.ReadU16(count);
  in.ReadU32(time);
  in.ReadU64(last_id);
  in.Skip(11);
  if (Unreadable(request, reply, "list timeline")) return;
  if (self != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  // A set, so that a list named twice is queried once. One list that cannot be read refuses the
  // whole request, unlike the list attributes, where it is merely left out.
  std::set<uint64_t> readable;
  for (uint64_t id : ids) {
    std::optional<ListRow> list = FindList(request.db, id);
    if (!list || !list->live() || list->hidden_from(request.uin)) {
      reply.WriteU8(kResultRefused);
      return;
    }
    readable.insert(id);
  }
  // The newest page ignores the position sent along; a time of 0 switches off the cutoff in the
  // query below.
  if (page == 0) time = 0, last_id = 0;
  const int size = std::min<int>(count, kTimelineMax);
  struct Row {
    uint64_t id;
    uint32_t time;
  };
  std::vector<Row> rows;
  // Each list is asked for its own newest rows and the results are merged afterwards. Since each
  // gives up to size + 1 rows, the first size + 1 of the merged order are sure to be among them.
  for (uint64_t id : readable) {
    Statement query = request.db.Prepare(
        "SELECT id, time FROM messages WHERE sender_uin IN (SELECT uin FROM list_members WHERE list_id = ?1) "
        "AND type NOT IN (3, 20) AND (?2 = 0 OR time < ?2 OR (time = ?2 AND id < ?3)) "
        "ORDER BY time DESC, id DESC LIMIT ?4");
    // One row more than the page holds shows whether older messages exist. Time and id together
    // mark the position: of messages in the same second, those with a smaller id than the last one
    // held still follow.
    query.Bind(1, static_cast<int64_t>(id)).Bind(2, time).Bind(3, static_cast<int64_t>(last_id)).Bind(4, size + 1);
    while (query.Step()) {
      rows.push_back({static_cast<uint64_t>(query.ColumnInt(0)), static_cast<uint32_t>(query.ColumnInt(1))});
    }
    if (!query.ok()) {
      reply.WriteU8(kResultStoreFailed);
      return;
    }
  }
  // The same order as in the query, so the last row sent can serve as the position for the next
  // request.
  std::sort(rows.begin(), rows.end(),
            [](const Row& a, const Row& b) { return a.time != b.time ? a.time > b.time : a.id > b.id; });
  // The sender may be a member of several of the lists, and his message then comes once from each.
  // Equal ids have equal times and so stand side by side after the sort, which std::unique needs.
  rows.erase(std::unique(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id == b.id; }),
             rows.end());
  // Tested after the duplicates are gone; before that, one message found through two lists could
  // pass for an older one.
  const bool older = static_cast<int>(rows.size()) > size;
  if (older) rows.resize(size);
  reply.WriteU8(kResultOk);
  reply.WriteU8(older ? kMoreOlder : kNoOlder);
  reply.WriteU16(static_cast<uint16_t>(rows.size()));
  for (const Row& row : rows) {
    reply.WriteU64(row.id);
    reply.WriteU32(row.time);
  }
}

}  // namespace server
