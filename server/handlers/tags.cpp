// Tags: short texts that users put on their profiles. Each tag is kept once with its text, status and how many
// users carry it; each user has an ordered list of tag ids. The client adds a tag by its text or by its id, deletes
// one from its own list, pages through one user's list or several users' lists, and asks for the contents of tags.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QDateTime>
#include <QtDebug>

#include <optional>
#include <vector>

namespace server {

namespace {

// Serves six subcommands over two SQLite tables, tags and user_tags. A handler reads its fields
// from request.body, answers malformed input through Malformed, and writes a result byte that data
// follows only on success. Both add paths end in ListTag, which takes the place in the list and
// raises refs; the delete path lowers refs again. The three changing handlers wrap their
// statements in one Transaction, so that refs and user_tags move together. The list handlers share
// ReadList and WriteItems, and their position is a count of entries to skip, not a tag id.
constexpr uint16_t kUsersListsSub = 0x0102;
constexpr uint16_t kAddSub = 0xf7c0;
constexpr uint16_t kAddByIdSub = 0xf7c1;
constexpr uint16_t kDeleteSub = 0xf7c2;
constexpr uint16_t kListSub = 0xf7c3;
constexpr uint16_t kContentsSub = 0xf7c4;

// Reserved runs must arrive as zeros: a non-zero byte in one makes the request malformed, not
// merely ignored.
constexpr qsizetype kReserveBytes = 64;
constexpr qsizetype kBodyReserveBytes = 32;
constexpr qsizetype kListReserveBytes = 8;
constexpr uint16_t kBodyTlv = 2;
constexpr uint16_t kContentTlv = 1;
constexpr uint16_t kDescriptionTlv = 101;
constexpr uint16_t kIconTlv = 102;
constexpr uint16_t kJumpTlv = 103;
constexpr uint8_t kLevelBrief = 1;
constexpr uint8_t kLevelFull = 2;
// Ids a page of one user's list carries, users one reply of several users' lists answers, tags a content reply
// carries, and tags a user may have.
constexpr int64_t kListPage = 20;
constexpr int kUsersPerReply = 10;
constexpr uint16_t kContentsMax = 50;
constexpr int64_t kTagsPerUser = 100;
// Counted in QString's UTF-16 units after trimming, not in bytes: a character outside the basic
// plane takes two, so 15 emoji of that kind already fill the limit.
constexpr qsizetype kMaxTextChars = 30;
constexpr uint16_t kContentField = 1;

// Refusals the client tells apart from a malformed request.
constexpr uint8_t kResultNoSuchTag = 2;
// ListTag returns this and kResultListFull, and both add handlers pass its result unchanged to the
// client.
constexpr uint8_t kResultAlreadyListed = 3;
constexpr uint8_t kResultListFull = 4;

// UNIQUE on text uses SQLite's default comparison, so "Music" and "music" are two tags. The key
// (uin, tag_id) keeps a tag from standing twice in one list, and the index on (uin, seq) matches
// the order in which ReadList pages. refs is a stored count that has to change with every insert
// into or delete from user_tags.
const SchemaRegistrar kSchema("tags", R"sql(
  CREATE TABLE IF NOT EXISTS tags (
    id INTEGER PRIMARY KEY,
    text TEXT NOT NULL UNIQUE,
    creator INTEGER NOT NULL,
    created INTEGER NOT NULL,
    status INTEGER NOT NULL DEFAULT 0,
    category INTEGER NOT NULL DEFAULT 0,
    flag INTEGER NOT NULL DEFAULT 0,
    refs INTEGER NOT NULL DEFAULT 0,
    last_access INTEGER NOT NULL DEFAULT 0,
    description TEXT NOT NULL DEFAULT '',
    icon_url TEXT NOT NULL DEFAULT '',
    jump_url TEXT NOT NULL DEFAULT '');
  CREATE TABLE IF NOT EXISTS user_tags (
    uin INTEGER NOT NULL,
    tag_id INTEGER NOT NULL,
    added INTEGER NOT NULL,
    seq INTEGER NOT NULL,
    PRIMARY KEY (uin, tag_id));
  CREATE INDEX IF NOT EXISTS user_tags_order ON user_tags (uin, seq);
)sql");

int64_t Now() { return QDateTime::currentSecsSinceEpoch(); }

// True for an empty array too, since zero NULs equal a size of zero.
bool IsZeros(const QByteArray& bytes) { return bytes.count('\0') == bytes.size(); }

// Returns void so that a handler can log, answer and leave in one statement, "return
// Malformed(...)". Call it before anything else is written to the reply, because the result byte
// has to come first.
void Malformed(const char* what, RequestContext& request, ByteWriter& reply) {
  LogBadRequest("tags: unreadable %s request from %u", what, request.uin);
  reply.WriteU8(kResultMalformed);
}

struct ListItem {
  uint64_t id = 0;
  uint32_t added = 0;
  uint32_t category = 0;
};

// One page of a user's list from `from`, and whether it is the last one.
bool ReadList(Database& db, uint32_t uin, int64_t from, int64_t count, std::vector<ListItem>& items, bool& over) {
  // The inner join takes category from tags, so an entry without a tags row would not appear.
  // tag_id breaks ties in seq to keep the order stable between pages.
  Statement rows = db.Prepare(
      "SELECT u.tag_id, u.added, t.category FROM user_tags u JOIN tags t ON t.id = u.tag_id "
      "WHERE u.uin = ?1 ORDER BY u.seq, u.tag_id LIMIT ?2 OFFSET ?3");
  // Asks for one row more than the page holds to learn whether more follow without a second query.
  // With count 20, 21 rows are requested: if 21 come, over is false and the extra one is dropped;
  // if 20 or fewer come, over is true.
  rows.Bind(1, int64_t{uin}).Bind(2, count + 1).Bind(3, from);
  while (rows.Step()) {
    items.push_back({static_cast<uint64_t>(rows.ColumnInt(0)), static_cast<uint32_t>(rows.ColumnInt(1)),
                     static_cast<uint32_t>(rows.ColumnInt(2))});
  }
  // Compares the whole vector with count, so the caller must pass items in empty.
  over = static_cast<int64_t>(items.size()) <= count;
  if (!over) items.pop_back();
  // Step also ends the loop on an error, so items and over mean something only when this returns
  // true.
  return rows.ok();
}

void WriteItems(ByteWriter& reply, uint8_t level, const std::vector<ListItem>& items) {
  reply.WriteU16(static_cast<uint16_t>(items.size()));
  for (const ListItem& item : items) {
    reply.WriteU64(item.id);
    reply.WriteU32(item.added);
    // A brief item takes 12 bytes, a full one 28. The client needs the level to know the item
    // size, which is why both list replies send it back ahead of the items.
    if (level == kLevelFull) {
      reply.WriteU32(0);  // list flag
      reply.WriteU32(item.category);
      reply.WriteU32(0);  // level
      reply.WriteU32(0);  // comments
    }
  }
}

// Puts `tag` at the end of the user's list and counts the reference; the caller holds the transaction.
uint8_t ListTag(Database& db, uint32_t uin, int64_t tag) {
  // One aggregate query answers three questions: how many tags the user has, whether this one is
  // among them, and the highest seq. Without GROUP BY it yields a row even for an empty list, so a
  // failed Step means a store error.
  Statement listed =
      db.Prepare("SELECT COUNT(*), SUM(tag_id = ?2), COALESCE(MAX(seq), 0) FROM user_tags WHERE uin = ?1");
  listed.Bind(1, int64_t{uin}).Bind(2, tag);
  if (!listed.Step()) return kResultStoreFailed;
  // Tested before the limit, so a user with 100 tags who adds one of them again hears that it is
  // listed, not that the list is full.
  if (listed.ColumnInt(1) > 0) return kResultAlreadyListed;
  if (listed.ColumnInt(0) >= kTagsPerUser) return kResultListFull;
  // Continues from the highest seq, not from the number of rows, because deletions leave gaps:
  // with seqs 1, 2 and 5 the new entry gets 6, while the row count would give 4 and put it before
  // 5. The first entry gets 1.
  const int64_t seq = listed.ColumnInt(2) + 1;
  Statement add = db.Prepare("INSERT INTO user_tags (uin, tag_id, added, seq) VALUES (?1, ?2, ?3, ?4)");
  add.Bind(1, int64_t{uin}).Bind(2, tag).Bind(3, Now()).Bind(4, seq);
  Statement count = db.Prepare("UPDATE tags SET refs = refs + 1, last_access = ?2 WHERE id = ?1");
  count.Bind(1, tag).Bind(2, Now());
  // The insert runs first, and && skips the refs update when it fails. A failure of either must
  // keep the caller from committing.
  return add.Run() && count.Run() ? kResultOk : kResultStoreFailed;
}

// The tag whose text is `text`, made when there is none; nullopt when the store fails.
std::optional<int64_t> FindOrMakeTag(Database& db, uint32_t uin, const QString& text, uint32_t category, uint32_t flag,
                                     const QString& description, const QString& icon, const QString& jump) {
  Statement find = db.Prepare("SELECT id FROM tags WHERE text = ?1");
  find.Bind(1, text);
  // An existing tag is returned as it stands: the category, flag, description and links of this
  // request are dropped, and the first creator's values stay.
  if (find.Step()) return find.ColumnInt(0);
  // Step gives false both for no row and for an error; only the first may go on to the insert.
  if (!find.ok()) return std::nullopt;
  // refs is left at its default 0 because ListTag adds the first reference.
  Statement make = db.Prepare(
      "INSERT INTO tags (text, creator, created, category, flag, description, icon_url, jump_url) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  make.Bind(1, text).Bind(2, int64_t{uin}).Bind(3, Now()).Bind(4, int64_t{category}).Bind(5, int64_t{flag});
  make.Bind(6, description).Bind(7, icon).Bind(8, jump);
  if (!make.Run()) return std::nullopt;
  // id is the table's INTEGER PRIMARY KEY and thus the rowid, which is what the last insert id
  // reports. Read it before another insert, such as the one in ListTag, replaces it.
  return db.LastInsertId();
}

bool ReadText(QByteArrayView bytes, QString& out) { return DecodeUtf8(bytes, out); }

void HandleAdd(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t from = 0, to = 0, list_flag = 0;
  uint16_t count = 0;
  QByteArray reserve;
  in.ReadU32(from);
  in.ReadU32(to);
  in.ReadU32(list_flag);
  in.ReadBytes(kReserveBytes, reserve);
  in.ReadU16(count);
  if (in.failed() || !IsZeros(reserve)) return Malformed("add", request, reply);
  bool has_body = false;
  QString text, description, icon, jump;
  uint32_t category = 0, flag = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t type = 0, length = 0;
    QByteArray value;
    // Leaving the loop early is not success: the check after the loop sees the reader's failed
    // state and answers malformed.
    if (!in.ReadU16(type) || !in.ReadU16(length) || !in.ReadBytes(length, value)) break;
    // The value gets its own reader, so a wrong length inside the body cannot run into the next
    // TLV, and AtEnd can demand that the body fills its declared length exactly.
    ByteReader tlv(value);
    if (type == kBodyTlv) {
      uint32_t body_from = 0, body_to = 0;
      uint8_t status = 0;
      QByteArray body_reserve;
      tlv.ReadU32(body_from);
      tlv.ReadU32(body_to);
      tlv.ReadU32(category);
      tlv.ReadU32(flag);
      tlv.ReadU8(status);
      tlv.ReadBytes(kBodyReserveBytes, body_reserve);
      tlv.ReadString8(text);
      // The body repeats the sender and receiver of the outer header, and the two must agree. A
      // client may not choose a status; new tags start at 0.
      if (tlv.failed() || !tlv.AtEnd() || body_from != from || body_to != to || status != 0 || !IsZeros(body_reserve)) {
        return Malformed("add", request, reply);
      }
      has_body = true;
    } else if (type == kDescriptionTlv || type == kIconTlv || type == kJumpTlv) {
      QString& into = type == kDescriptionTlv ? description : type == kIconTlv ? icon : jump;
      if (!ReadText(value, into)) return Malformed("add", request, reply);
    } else {
      // Unknown types are refused instead of skipped, so a new TLV type needs a branch here before
      // clients may send it.
      return Malformed("add", request, reply);
    }
  }
  if (in.failed() || !in.AtEnd() || !has_body) return Malformed("add", request, reply);
  // Only the signed-in user's own list changes.
  text = text.trimmed();
  // Trimming comes first, so a text of blanks counts as empty and outer blanks do not use up the
  // limit. These requests were readable, hence refused and not malformed.
  if (from != request.uin || to != request.uin || text.isEmpty() || text.size() > kMaxTextChars) {
    reply.WriteU8(kResultRefused);
    return;
  }
  // Spans both the tag and the list entry. If the list turns out to be full, the handler returns
  // without Commit, so a tag just made for this request is not committed without a user.
  Transaction transaction(request.db);
  const std::optional<int64_t> tag =
      FindOrMakeTag(request.db, request.uin, text, category, flag, description, icon, jump);
  if (!tag) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  const uint8_t result = ListTag(request.db, request.uin, *tag);
  if (result != kResultOk || !transaction.Commit()) {
    reply.WriteU8(result != kResultOk ? result : uint8_t{kResultStoreFailed});
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU64(static_cast<uint64_t>(*tag));
}

void HandleAddById(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t from = 0, to = 0, list_flag = 0;
  uint64_t id = 0;
  QByteArray reserve;
  in.ReadU32(from);
  in.ReadU32(to);
  in.ReadU64(id);
  in.ReadU32(list_flag);
  in.ReadBytes(kReserveBytes, reserve);
  if (in.failed() || !in.AtEnd() || !IsZeros(reserve)) return Malformed("add by id", request, reply);
  if (from != request.uin || to != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  Transaction transaction(request.db);
  Statement find = request.db.Prepare("SELECT status FROM tags WHERE id = ?1");
  find.Bind(1, static_cast<int64_t>(id));
  // A tag with a non-zero status is answered like one that does not exist. The column is read only
  // after Step has found a row.
  if (!find.Step() || find.ColumnInt(0) != 0) {
    reply.WriteU8(find.ok() ? kResultNoSuchTag : uint8_t{kResultStoreFailed});
    return;
  }
  const uint8_t result = ListTag(request.db, request.uin, static_cast<int64_t>(id));
  if (result != kResultOk || !transaction.Commit()) {
    reply.WriteU8(result != kResultOk ? result : uint8_t{kResultStoreFailed});
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU64(id);
}

void HandleDelete(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t from = 0, to = 0;
  uint64_t id = 0;
  QByteArray reserve;
  in.ReadU32(from);
  in.ReadU32(to);
  in.ReadU64(id);
  in.ReadBytes(kReserveBytes, reserve);
  if (in.failed() || !in.AtEnd() || !IsZeros(reserve)) return Malformed("delete", request, reply);
  if (from != request.uin || to != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  Transaction transaction(request.db);
  Statement remove = request.db.Prepare("DELETE FROM user_tags WHERE uin = ?1 AND tag_id = ?2");
  remove.Bind(1, int64_t{request.uin}).Bind(2, static_cast<int64_t>(id));
  // changes() reports the rows touched by the latest finished insert, update or delete on the
  // connection. It must therefore be stepped after remove.Run(), as the order in the condition
  // below ensures, and before the refs update.
  Statement removed = request.db.Prepare("SELECT changes()");
  if (!remove.Run() || !removed.Step()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  // Nothing was deleted, so the tag was not in this user's list, though it may exist in tags.
  // Returning here keeps refs from falling for a reference that was never counted.
  if (removed.ColumnInt(0) == 0) {
    reply.WriteU8(kResultNoSuchTag);
    return;
  }
  // The two-argument MAX stops the count at 0. The tags row stays even without users, so its text
  // keeps the same id when someone adds it again. The seqs of the remaining entries need no
  // change, as only their order matters.
  Statement count = request.db.Prepare("UPDATE tags SET refs = MAX(refs - 1, 0) WHERE id = ?1");
  count.Bind(1, static_cast<int64_t>(id));
  if (!count.Run() || !transaction.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
}

void HandleList(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t uin = 0, contain = 0, category = 0;
  uint16_t from = 0;
  uint8_t level = 0;
  QByteArray receive, reserve;
  in.ReadU32(uin);
  in.ReadU16(from);
  in.ReadU8(level);
  in.ReadU32(contain);
  in.ReadU32(category);
  in.ReadBytes(kListReserveBytes, receive);
  in.ReadBytes(kReserveBytes, reserve);
  // This variable-length tail is read only to get past it, so that AtEnd can tell whether the
  // request has the expected shape.
  uint16_t auto_length = 0;
  QByteArray auto_bytes;
  in.ReadU16(auto_length);
  in.ReadBytes(auto_length, auto_bytes);
  if (in.failed() || !in.AtEnd() || !IsZeros(receive) || !IsZeros(reserve) || contain != 0 || category != 0) {
    return Malformed("list", request, reply);
  }
  if (uin == 0 || (level != kLevelBrief && level != kLevelFull)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  std::vector<ListItem> items;
  bool over = true;
  if (!ReadList(request.db, uin, from, kListPage, items, over)) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(over ? 1 : 0);
  reply.WriteU8(level);
  // The position to ask for next: from 20 with 5 items gives 25. A start past the end yields no
  // items, over 1 and the same position back.
  reply.WriteU16(static_cast<uint16_t>(from + items.size()));
  WriteItems(reply, level, items);
}

// Answers the first users of the request; the client asks again for the others.
void HandleUsersLists(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint16_t count = 0;
  in.ReadU16(count);
  // Sized by the count in the request, at most 65535 entries. The reads are not checked one by
  // one; failed() below covers them before any uin is used.
  std::vector<uint32_t> uins(count);
  for (uint32_t& uin : uins) in.ReadU32(uin);
  uint16_t from = 0, per_uin = 0, spare = 0;
  uint8_t level = 0;
  uint32_t contain = 0, category = 0;
  QByteArray reserve8, reserve;
  in.ReadU16(from);
  in.ReadU16(per_uin);
  in.ReadU8(level);
  in.ReadU32(contain);
  in.ReadU32(category);
  in.ReadBytes(kListReserveBytes, reserve8);
  in.ReadBytes(kReserveBytes, reserve);
  in.ReadU16(spare);
  if (in.failed() || !in.AtEnd() || !IsZeros(reserve8) || !IsZeros(reserve) || spare != 0 || contain != 0 ||
      category != 0) {
    return Malformed("users' lists", request, reply);
  }
  if (level != kLevelBrief && level != kLevelFull) {
    reply.WriteU8(kResultRefused);
    return;
  }
  const int64_t page = per_uin == 0 ? kListPage : per_uin;
  // Entries are gathered apart because the result and the number of users precede them, and a
  // store failure halfway must leave a reply of the result byte alone.
  ByteWriter users;
  int answered = 0;
  for (uint32_t uin : uins) {
    // Of 25 users the first 10 are answered, in request order. The client can tell from the count
    // and the uins which ones are left.
    if (answered == kUsersPerReply) break;
    std::vector<ListItem> items;
    bool over = true;
    if (!ReadList(request.db, uin, from, page, items, over)) {
      reply.WriteU8(kResultStoreFailed);
      return;
    }
    users.WriteU32(uin);
    users.WriteU8(over ? 1 : 0);
    users.WriteU8(level);
    // The same start applies to every user in the request, but the next position is per user, as
    // their lists differ in length.
    users.WriteU16(static_cast<uint16_t>(from + items.size()));
    WriteItems(users, level, items);
    ++answered;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(static_cast<uint16_t>(answered));
  reply.WriteBytes(users.bytes());
}

void WriteTextTlv(ByteWriter& reply, uint16_t type, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  reply.WriteU16(type);
  reply.WriteU16(static_cast<uint16_t>(utf8.size()));
  reply.WriteBytes(utf8);
}

void HandleContents(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  QByteArray reserve;
  uint16_t count = 0;
  in.ReadBytes(kReserveBytes, reserve);
  in.ReadU16(count);
  std::vector<uint64_t> ids;
  // Stops at the first failed read, so a large count with a short body does not fill ids with
  // zeros. The uin beside an id is read to keep the position and then dropped.
  for (uint16_t i = 0; i < count && !in.failed(); ++i) {
    uint32_t uin = 0;
    uint64_t id = 0;
    in.ReadU32(uin);
    in.ReadU64(id);
    ids.push_back(id);
  }
  uint16_t fields = 0;
  in.ReadU16(fields);
  bool wants_content = false;
  for (uint16_t i = 0; i < fields && !in.failed(); ++i) {
    uint16_t field = 0;
    in.ReadU16(field);
    wants_content = wants_content || field == kContentField;
  }
  if (in.failed() || !in.AtEnd() || !IsZeros(reserve)) return Malformed("contents", request, reply);
  // Too many ids refuse the whole request, while the users' lists above are cut to what fits.
  if (!wants_content || count > kContentsMax) {
    reply.WriteU8(kResultRefused);
    return;
  }
  ByteWriter records;
  uint16_t found = 0;
  for (uint64_t id : ids) {
    Statement row = request.db.Prepare(
        "SELECT created, creator, status, category, flag, refs, last_access, text, description, icon_url, jump_url "
        "FROM tags WHERE id = ?1");
    row.Bind(1, static_cast<int64_t>(id));
    if (!row.Step()) {
      if (!row.ok()) {
        reply.WriteU8(kResultStoreFailed);
        return;
      }
      continue;  // the client asks again for what a reply leaves out
    }
    // Built separately because the TLV header carries the content's length, known only once the
    // text is written.
    ByteWriter content;
    content.WriteU64(id);
    content.WriteU32(static_cast<uint32_t>(row.ColumnInt(0)));
    content.WriteU32(static_cast<uint32_t>(row.ColumnInt(1)));
    content.WriteU8(static_cast<uint8_t>(row.ColumnInt(2)));
    content.WriteU32(static_cast<uint32_t>(row.ColumnInt(3)));
    content.WriteU32(static_cast<uint32_t>(row.ColumnInt(4)));
    content.WriteU32(0);  // contain flag
    content.WriteU32(static_cast<uint32_t>(row.ColumnInt(5)));
    content.WriteU32(static_cast<uint32_t>(row.ColumnInt(6)));
    content.WriteZeros(kBodyReserveBytes);
    content.WriteString8(row.ColumnText(7));
    const QString texts[] = {row.ColumnText(8), row.ColumnText(9), row.ColumnText(10)};
    const uint16_t types[] = {kDescriptionTlv, kIconTlv, kJumpTlv};
    // Starts at 1 for the content itself; empty texts are neither counted nor sent. With a
    // description and a jump link but no icon it is 3. The test here must match the one in the
    // writing loop, or the client would misread where the next record begins.
    uint16_t tlvs = 1;
    for (const QString& t : texts) tlvs += t.isEmpty() ? 0 : 1;
    records.WriteU16(tlvs);
    records.WriteU16(kContentTlv);
    records.WriteU16(static_cast<uint16_t>(content.size()));
    records.WriteBytes(content.bytes());
    for (int i = 0; i < 3; ++i) {
      if (!texts[i].isEmpty()) WriteTextTlv(records, types[i], texts[i]);
    }
    ++found;
  }
  // Only now is it certain that no row failed, and found, which may be below the number of ids
  // asked for, has its final value.
  reply.WriteU8(kResultOk);
  reply.WriteU16(found);
  reply.WriteBytes(records.bytes());
}

// These objects exist for their constructors, which tie a command and subcommand to a handler
// during static initialisation. A new handler needs its own line here.
const HandlerRegistrar kAdd(kMicroblogCommand, kAddSub, HandleAdd);
const HandlerRegistrar kAddById(kMicroblogCommand, kAddByIdSub, HandleAddById);
const HandlerRegistrar kDelete(kMicroblogCommand, kDeleteSub, HandleDelete);
const HandlerRegistrar kList(kMicroblogCommand, kListSub, HandleList);
const HandlerRegistrar kUsersLists(kMicroblogCommand, kUsersListsSub, HandleUsersLists);
const HandlerRegistrar kContents(kMicroblogCommand, kContentsSub, HandleContents);

}  // namespace

}  // namespace server
