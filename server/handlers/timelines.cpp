// Pages of message ids beside those of msg_ids.cpp: the home timeline, one user's messages, a list of users, the
// newest public messages, areas, the conversation under a root message, hot messages, each user's newest messages,
// the messages between two users and those of the members of follow groups. Lists never show private messages or
// praises.
//
// Paging: the home, user and list timelines page by time (and id where the request names one) with a page flag;
// the newest and area lists by an opaque position, the id below the last one handed out; hot messages by rank.
// A storage flag of 2 says that no older ids follow; "over" 1 says the same for the lists by position.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <algorithm>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kHomeSub = 0xf107;
constexpr uint16_t kUserSub = 0xf105;
constexpr uint16_t kUsersSub = 0xf7af;
constexpr uint16_t kNewestSub = 0xf711;
constexpr uint16_t kAreaSub = 0xf704;
constexpr uint16_t kConversationSub = 0xf705;
// The message type of a conversation request that asks for its comments only.
constexpr uint32_t kConversationComments = 64;
constexpr uint16_t kNewestOfUsersSub = 0x2f0;
constexpr uint16_t kHotSub = 0xf7b8;
constexpr uint16_t kUserPairSub = 0x103;
constexpr uint16_t kGroupsSub = 0xf7ae;
constexpr uint16_t kGroupsMax = 64;

constexpr int kPageMax = 70;
constexpr int kUsersMax = 70;
constexpr int kPairPageMax = 20;
/// Each user's newest ids: a reply holds at most this many id places, so a long list of users takes several.
constexpr int kNewestIdPlacesPerReply = 40;
constexpr int kNewestPerUserMax = 20;
constexpr int kHotPageMax = 100;
constexpr uint8_t kStorageEnd = 2;
constexpr uint8_t kPageOlder = 1;
constexpr qsizetype kAreaCodeBytes = 4;

// Content bits a list may ask for: messages that carry any of them. All bits at once ask for everything.
constexpr uint8_t kContentKinds = 0x1c;
constexpr uint8_t kContentAll = 0x1f;

struct IdTime {
  uint64_t id = 0;
  uint32_t time = 0;
};

struct Page {
  std::vector<IdTime> rows;
  bool more = false;  // older ids follow
};

uint8_t ContentFilter(uint8_t content_type) { return content_type == kContentAll ? 0 : content_type & kContentKinds; }

// `query` selects id and time and was bound to `count + 1` rows, so that one more row tells that more follow.
Page Collect(Statement& query, int count) {
  Page page;
  while (query.Step())
    page.rows.push_back({static_cast<uint64_t>(query.ColumnInt(0)), static_cast<uint32_t>(query.ColumnInt(1))});
  if (static_cast<int>(page.rows.size()) > count) {
    page.rows.resize(count);
    page.more = true;
  }
  return page;
}

void WriteIdTimes(ByteWriter& reply, const std::vector<IdTime>& rows) {
  reply.WriteU16(static_cast<uint16_t>(rows.size()));
  for (const IdTime& row : rows) {
    reply.WriteU64(row.id);
    reply.WriteU32(row.time);
  }
}

bool Unreadable(RequestContext& request, ByteWriter& reply, const char* what) {
  if (!request.body.failed() && request.body.AtEnd()) return false;
  LogBadRequest("timelines: unreadable %s request from %u at byte %lld", what, request.uin,
                static_cast<long long>(request.body.position()));
  reply.WriteU8(kResultMalformed);
  return true;
}

void Refuse(ByteWriter& reply, uint8_t result, const QString& why) {
  reply.WriteU8(result);
  reply.WriteString8(why);
}

bool StoreFailed(const Statement& query, ByteWriter& reply) {
  if (query.ok()) return false;
  Refuse(reply, kResultStoreFailed, QStringLiteral("The list could not be read."));
  return true;
}

int64_t CountOf(Statement& query) { return query.Step() ? query.ColumnInt(0) : 0; }

// The position part of the timelines: everything for the newest page, else what is older than the time and,
// when the request names one, the id.
constexpr char kOlderThan[] =
    " AND (?2 = 0 OR m.time < ?2 OR (?3 <> 0 AND m.time = ?2 AND m.id < ?3))"
    " AND (?4 = 0 OR (m.content_type & ?4) <> 0) AND m.type NOT IN (3, 20)"
    " ORDER BY m.time DESC, m.id DESC LIMIT ?5";

struct Position {
  uint8_t page_flag = 0;
  uint32_t time = 0;
  uint64_t id = 0;
  void Normalize() {
    if (page_flag != kPageOlder || time == 0) time = 0, id = 0;
  }
};

// `who` selects the senders or the conversation with ?1 bound to `who_value` (a number, or a JSON list of them;
// the columns' integer affinity compares the text as a number).
Page Timeline(Database& db, const char* who, const QString& who_value, Position at, uint8_t content, uint16_t count,
              bool& failed) {
  at.Normalize();
  const int n = std::min<int>(count, kPageMax);
  Statement query = db.Prepare((QByteArray("SELECT m.id, m.time FROM messages m WHERE ") + who + kOlderThan).data());
  query.Bind(1, who_value).Bind(2, at.time).Bind(3, static_cast<int64_t>(at.id)).Bind(4, ContentFilter(content));
  query.Bind(5, n + 1);
  Page page = Collect(query, n);
  failed = !query.ok();
  return page;
}

// The home timeline reads the store newest first and keeps its senders' messages, so a page ends after about as
// many rows as it holds; the unary plus keeps the sender index out, which would gather every message of every
// followed user and sort them all.
constexpr char kHomeSenders[] =
    "(+m.sender_uin = CAST(?1 AS INTEGER) OR +m.sender_uin IN (SELECT idol_uin FROM follows WHERE uin = ?1))";
constexpr char kOneSender[] = "m.sender_uin = ?1";

// The home timeline pages by time alone: the request carries no id.
void HandleHome(RequestContext& request, ByteWriter& reply) {
  uint32_t self = 0, type = 0;
  uint8_t content = 0, access = 0, from = 0;
  uint16_t count = 0;
  Position at;
  ByteReader& in = request.body;
  in.ReadU32(self);
  in.ReadU8(at.page_flag);
  in.ReadU16(count);
  in.ReadU32(at.time);
  in.ReadU8(content);
  in.ReadU32(type);
  in.ReadU8(access);
  in.ReadU8(from);
  if (Unreadable(request, reply, "home")) return;
  if (self != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  if (count > kPageMax) {
    reply.WriteU8(kResultRefused);
    return;
  }
  bool failed = false;
  const Page page = Timeline(request.db, kHomeSenders, QString::number(self), at, content, count, failed);
  if (failed) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(page.more ? 0 : kStorageEnd);
  WriteIdTimes(reply, page.rows);
}

void HandleUser(RequestContext& request, ByteWriter& reply) {
  uint32_t uin = 0, sequence = 0, type = 0;
  uint8_t content = 0, access = 0, from = 0;
  uint16_t count = 0;
  Position at;
  ByteReader& in = request.body;
  in.ReadU32(uin);
  in.ReadU8(at.page_flag);
  in.ReadU16(count);
  in.ReadU32(sequence);
  in.ReadU32(at.time);
  in.ReadU64(at.id);
  in.ReadU8(content);
  in.ReadU32(type);
  in.ReadU8(access);
  in.ReadU8(from);
  if (Unreadable(request, reply, "user")) return;
  if (count > kPageMax) {
    Refuse(reply, kResultRefused, QStringLiteral("At most 70 ids a page."));
    return;
  }
  if (!AccountExists(request.db, uin)) {
    Refuse(reply, kResultRefused, QStringLiteral("No such user."));
    return;
  }
  bool failed = false;
  const Page page = Timeline(request.db, kOneSender, QString::number(uin), at, content, count, failed);
  Statement all = request.db.Prepare(
      "SELECT COUNT(*) FROM messages m WHERE m.sender_uin = ?1 AND m.type NOT IN (3, 20) AND "
      "(?2 = 0 OR (m.content_type & ?2) <> 0)");
  all.Bind(1, uin).Bind(2, ContentFilter(content));
  const int64_t total = CountOf(all);
  if (failed || StoreFailed(all, reply)) {
    if (failed) Refuse(reply, kResultStoreFailed, QStringLiteral("The list could not be read."));
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(0);  // update sequence
  reply.WriteU8(page.more ? 0 : kStorageEnd);
  reply.WriteU32(static_cast<uint32_t>(total));
  WriteIdTimes(reply, page.rows);
}

bool ReadUins(ByteReader& in, std::vector<uint32_t>& uins) {
  uint16_t n = 0;
  if (!in.ReadU16(n)) return false;
  uins.resize(n);
  for (uint32_t& uin : uins) in.ReadU32(uin);
  return !in.failed();
}

void HandleUsers(RequestContext& request, ByteWriter& reply) {
  uint32_t self = 0, reserved = 0, type = 0;
  uint8_t content = 0, access = 0, from = 0;
  uint16_t count = 0;
  Position at;
  std::vector<uint32_t> uins;
  ByteReader& in = request.body;
  in.ReadU32(self);
  in.ReadU8(at.page_flag);
  in.ReadU16(count);
  in.ReadU32(at.time);
  in.ReadU64(at.id);
  in.ReadU32(reserved);
  ReadUins(in, uins);
  in.ReadU8(content);
  in.ReadU32(type);
  in.ReadU8(access);
  in.ReadU8(from);
  if (Unreadable(request, reply, "users")) return;
  if (self != request.uin || uins.size() > kUsersMax) {
    reply.WriteU8(kResultRefused);
    return;
  }
  QString list;
  for (uint32_t uin : uins) list += (list.isEmpty() ? "" : ",") + QString::number(uin);
  bool failed = false;
  const Page page = Timeline(request.db, "m.sender_uin IN (SELECT value FROM json_each(?1))",
                             QLatin1Char('[') + list + QLatin1Char(']'), at, content, count, failed);
  if (failed) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(page.more ? 0 : kStorageEnd);
  WriteIdTimes(reply, page.rows);
}

// The messages of the followed accounts in some of the sender's follow groups.
void HandleGroups(RequestContext& request, ByteWriter& reply) {
  uint32_t self = 0, reserved = 0, type = 0;
  uint8_t content = 0, access = 0, from = 0;
  uint16_t count = 0, groups = 0;
  Position at;
  ByteReader& in = request.body;
  in.ReadU32(self);
  QString list;
  if (in.ReadU16(groups) && groups <= kGroupsMax) {
    for (uint16_t i = 0; i < groups; ++i) {
      uint16_t id = 0;
      in.ReadU16(id);
      list += (list.isEmpty() ? "" : ",") + QString::number(id);
    }
  }
  in.ReadU8(at.page_flag);
  in.ReadU16(count);
  in.ReadU32(at.time);
  in.ReadU64(at.id);
  in.ReadU32(reserved);
  in.ReadU8(content);
  in.ReadU32(type);
  in.ReadU8(access);
  in.ReadU8(from);
  if (Unreadable(request, reply, "groups")) return;
  if (self != request.uin || groups > kGroupsMax || count > kPageMax) {
    reply.WriteU8(kResultRefused);
    return;
  }
  Statement members = request.db.Prepare(
      "SELECT DISTINCT g.member_uin FROM follow_group_members g JOIN follows f ON f.uin = g.uin AND "
      "f.idol_uin = g.member_uin WHERE g.uin = ?1 AND g.group_id IN (SELECT value FROM json_each(?2))");
  members.Bind(1, self).Bind(2, QLatin1Char('[') + list + QLatin1Char(']'));
  QString uins;
  while (members.Step()) uins += (uins.isEmpty() ? "" : ",") + QString::number(members.ColumnInt(0));
  if (StoreFailed(members, reply)) return;
  bool failed = false;
  const Page page = Timeline(request.db, "m.sender_uin IN (SELECT value FROM json_each(?1))",
                             QLatin1Char('[') + uins + QLatin1Char(']'), at, content, count, failed);
  if (failed) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(page.more ? 0 : kStorageEnd);
  WriteIdTimes(reply, page.rows);
}

// The lists by position: `pos` is the id below the last one handed out, 0 for the newest.
void WritePositionPage(Statement& query, uint16_t count, ByteWriter& reply) {
  const int n = std::min<int>(count, kPageMax);
  const Page page = Collect(query, n);
  if (StoreFailed(query, reply)) return;
  reply.WriteU8(kResultOk);
  reply.WriteU8(page.more ? 0 : 1);  // over
  reply.WriteU32(page.rows.empty() ? 0 : static_cast<uint32_t>(page.rows.back().id));
  WriteIdTimes(reply, page.rows);
}

constexpr char kByPosition[] =
    " AND (?1 = 0 OR m.id < ?1) AND (?2 = 0 OR m.time >= ?2) AND (?3 = 0 OR m.time <= ?3)"
    " AND m.type NOT IN (3, 20) ORDER BY m.id DESC LIMIT ?4";

void HandleNewest(RequestContext& request, ByteWriter& reply) {
  uint16_t service = 0, count = 0;
  uint32_t start = 0, end = 0, pos = 0;
  ByteReader& in = request.body;
  in.ReadU16(service);
  in.ReadU32(start);
  in.ReadU32(end);
  in.ReadU32(pos);
  in.ReadU16(count);
  if (Unreadable(request, reply, "newest")) return;
  Statement query =
      request.db.Prepare((QByteArray("SELECT m.id, m.time FROM messages m WHERE 1") + kByPosition).data());
  query.Bind(1, pos).Bind(2, start).Bind(3, end).Bind(4, std::min<int>(count, kPageMax) + 1);
  WritePositionPage(query, count, reply);
}

// An area code is up to four characters; empty matches every place, one that is no number matches none. Senders'
// profiles give their places.
constexpr int64_t kAnyPlace = -1;

// A place's code as it travels: its id's bytes as characters, high byte first ("CN" is 0x434E), zero-padded.
void ReadAreaCode(ByteReader& in, int64_t& code) {
  QByteArray bytes;
  if (!in.ReadBytes(kAreaCodeBytes, bytes)) return;
  const qsizetype end = bytes.indexOf('\0');
  const QByteArray text = end < 0 ? bytes : bytes.left(end);
  int64_t id = 0;
  for (char c : text) id = (id << 8) | static_cast<uint8_t>(c);
  code = text.isEmpty() ? kAnyPlace : id;
}

void HandleArea(RequestContext& request, ByteWriter& reply) {
  uint16_t service = 0, count = 0, ext = 0;
  uint32_t start = 0, end = 0, pos = 0;
  int64_t country = kAnyPlace, province = kAnyPlace, city = kAnyPlace;
  QByteArray ext_bytes;
  ByteReader& in = request.body;
  in.ReadU16(service);
  in.ReadU32(start);
  in.ReadU32(end);
  in.ReadU32(pos);
  in.ReadU16(count);
  ReadAreaCode(in, country);
  ReadAreaCode(in, province);
  ReadAreaCode(in, city);
  in.ReadU16(ext);
  in.ReadBytes(ext, ext_bytes);
  if (Unreadable(request, reply, "area")) return;
  Statement query = request.db.Prepare(
      (QByteArray("SELECT m.id, m.time FROM messages m JOIN profiles p ON p.uin = m.sender_uin WHERE "
                  "(?5 = -1 OR p.country = ?5) AND (?6 = -1 OR p.province = ?6) AND (?7 = -1 OR p.city = ?7)") +
       kByPosition)
          .data());
  query.Bind(1, pos).Bind(2, start).Bind(3, end).Bind(4, std::min<int>(count, kPageMax) + 1);
  query.Bind(5, country).Bind(6, province).Bind(7, city);
  WritePositionPage(query, count, reply);
}

// Everything gathered under a root message: its rebroadcasts and comments, newest first.
void HandleConversation(RequestContext& request, ByteWriter& reply) {
  uint32_t sender = 0, type = 0;
  uint64_t root = 0, current = 0;
  uint8_t content = 0, access = 0, from = 0, status = 0;
  uint16_t count = 0, ext = 0;
  QByteArray ext_bytes;
  Position at;
  ByteReader& in = request.body;
  in.ReadU32(sender);
  in.ReadU64(root);
  in.ReadU64(current);
  in.ReadU8(at.page_flag);
  in.ReadU32(at.time);
  in.ReadU64(at.id);
  in.ReadU8(content);
  in.ReadU32(type);
  in.ReadU8(access);
  in.ReadU8(from);
  in.ReadU8(status);
  in.ReadU16(count);
  in.ReadU16(ext);
  in.ReadBytes(ext, ext_bytes);
  if (Unreadable(request, reply, "conversation")) return;
  bool failed = false;
  // The conversation's comments alone, or its rebroadcasts and comments.
  const char* which = type == kConversationComments ? "m.root_id = ?1 AND m.type IN (4, 7)" : "m.root_id = ?1";
  const Page under = Timeline(request.db, which, QString::number(root), at, content, count, failed);
  Statement all = request.db.Prepare("SELECT COUNT(*) FROM messages WHERE root_id = ?1 AND type NOT IN (3, 20)");
  all.Bind(1, static_cast<int64_t>(root));
  const int64_t total = CountOf(all);
  if (failed) {
    Refuse(reply, kResultStoreFailed, QStringLiteral("The list could not be read."));
    return;
  }
  if (StoreFailed(all, reply)) return;
  reply.WriteU8(kResultOk);
  reply.WriteU8(under.more ? 0 : kStorageEnd);
  reply.WriteU32(static_cast<uint32_t>(total));
  WriteIdTimes(reply, under.rows);
}

// Each user's newest ids, in the order asked. A reply holds only so many id places; the users that did not fit
// are left for the client to ask again. Unknown users are answered without ids.
void HandleNewestOfUsers(RequestContext& request, ByteWriter& reply) {
  uint8_t page_flag = 0, content = 0, access = 0, from = 0;
  uint16_t per_user = 0;
  uint32_t page_time = 0, type = 0;
  std::vector<uint32_t> uins;
  QByteArray ext;
  ByteReader& in = request.body;
  in.ReadU8(page_flag);
  in.ReadU16(per_user);
  in.ReadU32(page_time);
  ReadUins(in, uins);
  in.ReadU8(content);
  in.ReadU32(type);
  in.ReadU8(access);
  in.ReadU8(from);
  ext = in.ReadRest();  // reserved
  if (Unreadable(request, reply, "newest-of-users")) return;
  if (per_user == 0 || uins.size() > kUsersMax) {
    Refuse(reply, kResultRefused, QStringLiteral("Ask for 1 to 20 ids of at most 70 users."));
    return;
  }
  const int n = std::min<int>(per_user, kNewestPerUserMax);
  const std::size_t users = std::min<std::size_t>(uins.size(), std::max(1, kNewestIdPlacesPerReply / n));
  Statement query = request.db.Prepare(
      "SELECT m.id, m.time FROM messages m WHERE m.sender_uin = ?1 AND (?2 = 0 OR (m.content_type & ?2) <> 0) AND "
      "m.type NOT IN (3, 20) ORDER BY m.time DESC, m.id DESC LIMIT ?3");
  ByteWriter entries;
  for (std::size_t i = 0; i < users; ++i) {
    query.Bind(1, uins[i]).Bind(2, ContentFilter(content)).Bind(3, n + 1);
    const Page page = Collect(query, n);
    query.Reset();
    if (StoreFailed(query, reply)) return;
    entries.WriteU32(uins[i]);
    WriteIdTimes(entries, page.rows);
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(static_cast<uint16_t>(users));
  reply.WriteBytes(entries.bytes());
}

// Hot messages: ranked by how often they were rebroadcast or commented; the position is the rank to start at.
void HandleHot(RequestContext& request, ByteWriter& reply) {
  uint16_t type = 0, sub_type = 0, count = 0;
  uint32_t top_begin = 0;
  QByteArray reserved;
  QString ext;
  ByteReader& in = request.body;
  in.ReadU16(type);
  in.ReadU16(sub_type);
  in.ReadU32(top_begin);
  in.ReadU16(count);
  in.ReadBytes(16, reserved);
  in.ReadString16(ext);
  if (Unreadable(request, reply, "hot")) return;
  const int n = std::min<int>(count, kHotPageMax);
  Statement query = request.db.Prepare(
      "SELECT m.id, (SELECT COUNT(*) FROM messages r WHERE r.root_id = m.id AND r.type IN (2, 4, 7)) AS hot "
      "FROM messages m WHERE m.type NOT IN (3, 20) AND m.root_id = 0 "
      "ORDER BY hot DESC, m.id DESC LIMIT ?1 OFFSET ?2");
  query.Bind(1, n + 1).Bind(2, top_begin);
  std::vector<std::pair<uint64_t, uint32_t>> rows;
  while (query.Step())
    rows.emplace_back(static_cast<uint64_t>(query.ColumnInt(0)), static_cast<uint32_t>(query.ColumnInt(1)));
  if (StoreFailed(query, reply)) return;
  const bool more = static_cast<int>(rows.size()) > n;
  if (more) rows.resize(n);
  reply.WriteU8(kResultOk);
  reply.WriteU16(type);
  reply.WriteU16(sub_type);
  reply.WriteU8(more ? 0 : 1);
  reply.WriteU32(top_begin + static_cast<uint32_t>(rows.size()));
  reply.WriteU16(static_cast<uint16_t>(rows.size()));
  for (const auto& [id, hot] : rows) {
    reply.WriteU64(id);
    reply.WriteU32(hot);
    reply.WriteZeros(8);
    reply.WriteU8(0);  // no extension
  }
  reply.WriteZeros(16);
  reply.WriteString16(QString());
}

// What two users said to each other: comments and rebroadcasts of one's messages by the other, and private
// messages between them, newest first, paged by id. Only one of the two may ask.
void HandleUserPair(RequestContext& request, ByteWriter& reply) {
  uint32_t uin1 = 0, uin2 = 0, flag = 0;
  uint64_t before = 0;
  QByteArray reserved;
  QString text;
  ByteReader& in = request.body;
  in.ReadU32(uin1);
  in.ReadU32(uin2);
  in.ReadU32(flag);
  in.ReadU64(before);
  in.ReadBytes(32, reserved);
  in.ReadString16(text);
  if (Unreadable(request, reply, "user-pair")) return;
  if (request.uin != uin1 && request.uin != uin2) {
    Refuse(reply, kResultRefused, QStringLiteral("Only one of the two users may ask."));
    return;
  }
  Statement query = request.db.Prepare(
      "SELECT m.id, m.type, m.time, m.root_id, COALESCE(r.sender_uin, 0), m.parent_id, COALESCE(p.sender_uin, 0) "
      "FROM messages m LEFT JOIN messages r ON r.id = m.root_id LEFT JOIN messages p ON p.id = m.parent_id "
      "WHERE m.type <> 20 AND (?3 = 0 OR m.id < ?3) AND ("
      "(m.type = 3 AND ((m.sender_uin = ?1 AND m.receiver_uin = ?2) OR (m.sender_uin = ?2 AND m.receiver_uin = ?1)))"
      " OR (m.type <> 3 AND ((m.sender_uin = ?1 AND p.sender_uin = ?2) OR (m.sender_uin = ?2 AND p.sender_uin = ?1))))"
      " ORDER BY m.id DESC LIMIT ?4");
  query.Bind(1, uin1).Bind(2, uin2).Bind(3, static_cast<int64_t>(before)).Bind(4, kPairPageMax + 1);
  ByteWriter items;
  int n = 0;
  bool more = false;
  while (query.Step()) {
    if (n == kPairPageMax) {
      more = true;
      break;
    }
    items.WriteU64(static_cast<uint64_t>(query.ColumnInt(0)));
    items.WriteU8(0);  // status
    items.WriteU8(static_cast<uint8_t>(query.ColumnInt(1)));
    items.WriteU32(static_cast<uint32_t>(query.ColumnInt(2)));
    items.WriteU64(static_cast<uint64_t>(query.ColumnInt(3)));
    items.WriteU32(static_cast<uint32_t>(query.ColumnInt(4)));
    items.WriteU64(static_cast<uint64_t>(query.ColumnInt(5)));
    items.WriteU32(static_cast<uint32_t>(query.ColumnInt(6)));
    items.WriteZeros(16);
    ++n;
  }
  if (StoreFailed(query, reply)) return;
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin1);
  reply.WriteU32(uin2);
  reply.WriteU32(more ? 1 : 0);
  reply.WriteU8(static_cast<uint8_t>(n));
  reply.WriteBytes(items.bytes());
  reply.WriteString16(QString());
}

const HandlerRegistrar kHome(kMicroblogCommand, kHomeSub, HandleHome);
const HandlerRegistrar kUser(kMicroblogCommand, kUserSub, HandleUser);
const HandlerRegistrar kUsers(kMicroblogCommand, kUsersSub, HandleUsers);
const HandlerRegistrar kNewest(kMicroblogCommand, kNewestSub, HandleNewest);
const HandlerRegistrar kArea(kMicroblogCommand, kAreaSub, HandleArea);
const HandlerRegistrar kConversation(kMicroblogCommand, kConversationSub, HandleConversation);
const HandlerRegistrar kNewestOfUsers(kMicroblogCommand, kNewestOfUsersSub, HandleNewestOfUsers);
const HandlerRegistrar kHot(kMicroblogCommand, kHotSub, HandleHot);
const HandlerRegistrar kUserPair(kMicroblogCommand, kUserPairSub, HandleUserPair);
const HandlerRegistrar kGroups(kMicroblogCommand, kGroupsSub, HandleGroups);

}  // namespace

}  // namespace server
