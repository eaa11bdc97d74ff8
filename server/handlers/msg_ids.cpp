// Message-id lists: one page of a list as ids and times, newest first. The bodies are fetched afterwards by id.
// A position (time and id) of 0 asks for the newest page, any other for the messages older than it.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/named_lists.h"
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

// Answers seven subcommands of the microblog command, each through a handler tied to its number by
// a registrar at the bottom. A handler reads the whole body first, lets Unreadable reject a
// malformed one, compares the account in the body with request.uin where the body carries one, and
// only then queries the database. Most queries go through Collect, whose rows are then written as
// id and time pairs. A reply starts with one result byte, and a failed query leaves nothing after
// it, so rows are gathered before success is written.
constexpr uint16_t kPraiseListSub = 0x105c;
constexpr uint16_t kFriendTimelineSub = 0x151;
constexpr uint16_t kPrivateReceivedSub = 0x22b;
constexpr uint16_t kPrivateSentSub = 0x22c;
constexpr uint16_t kChannelSub = 0x249;
constexpr uint16_t kMentionsSub = 0xf106;
constexpr uint16_t kNewestIdsSub = 0xf706;

// The limits are applied in two ways. Friend timeline, private, channel, praise and per-user
// counts are trimmed to their maximum without a word, while a mentions page or a list of users
// above its limit is refused with a text.
constexpr int kFriendTimelineMax = 70;
constexpr int kPrivatePageMax = 30;
constexpr uint8_t kStorageEnd = 2;  // no older ids follow
constexpr int kChannelPageMax = 100;
constexpr int kMentionPageMax = 70;
constexpr int kPraisePageMax = 100;
constexpr int kNewestUsersMax = 70;
constexpr int kNewestIdsPerUserMax = 20;
// Top bit of the content type in a mentions request. It is a switch rather than a kind of content,
// so it is masked off before the rest is matched against messages.
constexpr uint8_t kNotEmptyOnly = 0x80;
constexpr uint8_t kNoOlderIds = 2;

// Praise list items carry these TLVs.
constexpr uint16_t kItemTweetId = 1;
constexpr uint16_t kItemTime = 2;
constexpr uint16_t kItemRootId = 0x33;
constexpr uint16_t kItemParentId = 0x34;

// One row of a list. Ids are unsigned here but pass through the database as signed 64-bit
// integers, hence the casts in both directions.
struct IdTime {
  uint64_t id = 0;
  uint32_t time = 0;
};

// Lists show neither private messages (type 3) nor praises (type 20). A position of 0 in "(?2 = 0 OR time < ?2 OR
// (time = ?2 AND id < ?3))" lets every message through.

std::vector<IdTime> Collect(Statement& query) {
  // Every query passed in must select the id as column 0 and the time as column 1. The loop ends
  // at the first Step that returns false, so callers check ok() afterwards to tell a finished list
  // from a failed one.
  std::vector<IdTime> out;
  while (query.Step())
    out.push_back({static_cast<uint64_t>(query.ColumnInt(0)), static_cast<uint32_t>(query.ColumnInt(1))});
  return out;
}

// A 16-bit count, then 12 bytes a row: 3 rows take 2 + 36 = 38 bytes. The page limits of at most
// 100 keep the count well within 16 bits.
void WriteIdTimes(ByteWriter& reply, const std::vector<IdTime>& rows) {
  reply.WriteU16(static_cast<uint16_t>(rows.size()));
  for (const IdTime& row : rows) {
    reply.WriteU64(row.id);
    reply.WriteU32(row.time);
  }
}

// Call this after the last read and before anything is written to the reply. Handlers don't check
// single reads, so this is where a short body is caught; bytes left over are rejected as well. On
// true the result byte has already been written and the caller only has to return.
bool Unreadable(RequestContext& request, ByteWriter& reply, const char* what) {
  if (!request.body.failed() && request.body.AtEnd()) return false;
  LogBadRequest("msg-ids: unreadable %s request from %u at byte %lld", what, request.uin,
                static_cast<long long>(request.body.position()));
  reply.WriteU8(kResultMalformed);
  return true;
}

void HandleFriendTimeline(RequestContext& request, ByteWriter& reply) {
  // Two request layouts share this subcommand and are told apart by body size alone. The test has
  // to come before the first read, because remaining() shrinks as fields are consumed. The reads
  // below take 4+2+2+4+4+1+2+4+8+11 = 42 bytes.
  if (request.body.remaining() != kFriendTimelineBodyBytes) {
    HandleListTimeline(request, reply);
    return;
  }
  uint32_t self = 0, ext = 0, time = 0;
  uint16_t biz = 0, id = 0, count = 0;
  uint8_t page_type = 0;
  uint64_t tweet_id = 0;
  ByteReader& in = request.body;
  in.ReadU32(self);
  in.ReadU16(biz);
  in.ReadU16(id);
  in.ReadU32(ext);
  in.ReadU32(ext);
  in.ReadU8(page_type);
  in.ReadU16(count);
  in.ReadU32(time);
  in.ReadU64(tweet_id);
  in.Skip(11);
  if (Unreadable(request, reply, "timeline")) return;
  // The query binds request.uin, so the number in the body serves only as a check that the caller
  // asks for its own timeline.
  if (self != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  // Page type 0 means the newest page whatever position was sent; a time of 0 then switches the
  // position test in the query off.
  if (page_type == 0) time = 0, tweet_id = 0;
  // Selects the account's own messages and those of its buddies. Time alone can't mark a position,
  // as several messages may share a second: after (time 100, id 7) come (100, 5) and then (90, 9),
  // and neither is skipped or repeated.
  Statement query = request.db.Prepare(
      "SELECT id, time FROM messages WHERE (sender_uin = ?1 OR sender_uin IN (SELECT buddy_uin FROM buddies WHERE "
      "uin = ?1)) AND type NOT IN (3, 20) AND (?2 = 0 OR time < ?2 OR (time = ?2 AND id < ?3)) "
      "ORDER BY time DESC, id DESC LIMIT ?4");
  query.Bind(1, request.uin).Bind(2, time).Bind(3, static_cast<int64_t>(tweet_id));
  // One row more than asked tells whether older ids follow.
  const int n = std::min<int>(count, kFriendTimelineMax);
  // With a count of 200, n is 70 and the limit 71. If 71 rows arrive, the last is dropped and the
  // storage type is 0; with 70 or fewer it is kNoOlderIds. A count of 0 returns no ids but still
  // tells whether there are any.
  query.Bind(4, n + 1);
  std::vector<IdTime> rows = Collect(query);
  if (!query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  const bool more = static_cast<int>(rows.size()) > n;
  if (more) rows.resize(n);
  reply.WriteU8(kResultOk);
  reply.WriteU8(more ? 0 : kNoOlderIds);  // storage type
  WriteIdTimes(reply, rows);
}

// Serves both directions of private messages. The flag only chooses whether request.uin is matched
// as receiver or as sender; request layout, paging and reply are the same. Unlike the friend
// timeline, a refusal here carries a text after the result byte.
void HandlePrivateList(RequestContext& request, ByteWriter& reply, bool received) {
  uint32_t self = 0, ext = 0, time = 0, id_flags = 0;
  uint16_t count = 0, wext = 0;
  uint8_t page_type = 0, content_type = 0;
  uint64_t tweet_id = 0;
  ByteReader& in = request.body;
  in.ReadU32(self);
  in.ReadU8(page_type);
  in.ReadU16(count);
  in.ReadU32(ext);
  in.ReadU32(time);
  in.ReadU64(tweet_id);
  in.ReadU8(content_type);
  in.ReadU32(id_flags);
  in.ReadU16(wext);
  if (Unreadable(request, reply, "private-message")) return;
  if (self != request.uin) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("The list belongs to another account."));
    return;
  }
  if (page_type == 0) time = 0, tweet_id = 0;
  Statement query = request.db.Prepare(
      received ? "SELECT id, time FROM messages WHERE type = 3 AND receiver_uin = ?1 AND "
                 "(?2 = 0 OR time < ?2 OR (time = ?2 AND id < ?3)) ORDER BY time DESC, id DESC LIMIT ?4"
               : "SELECT id, time FROM messages WHERE type = 3 AND sender_uin = ?1 AND "
                 "(?2 = 0 OR time < ?2 OR (time = ?2 AND id < ?3)) ORDER BY time DESC, id DESC LIMIT ?4");
  query.Bind(1, request.uin).Bind(2, time).Bind(3, static_cast<int64_t>(tweet_id));
  const int n = std::min<int>(count, kPrivatePageMax);
  query.Bind(4, n + 1);  // one more row tells that more follow
  std::vector<IdTime> rows = Collect(query);
  const bool more = static_cast<int>(rows.size()) > n;
  if (more) rows.resize(n);
  if (!query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(0);
  reply.WriteU8(more ? 0 : kStorageEnd);
  reply.WriteU32(0);
  WriteIdTimes(reply, rows);
}

void HandleReceived(RequestContext& request, ByteWriter& reply) { HandlePrivateList(request, reply, true); }
void HandleSent(RequestContext& request, ByteWriter& reply) { HandlePrivateList(request, reply, false); }

void HandleChannel(RequestContext& request, ByteWriter& reply) {
  uint8_t from = 0, content_type = 0, page_type = 0;
  uint32_t zid = 0, time = 0, uin = 0;
  uint16_t count = 0;
  uint64_t tweet_id = 0;
  ByteReader& in = request.body;
  in.ReadU8(from);
  in.ReadU8(content_type);
  in.ReadU32(zid);
  in.ReadU8(page_type);
  in.ReadU16(count);
  in.ReadU64(tweet_id);
  in.ReadU32(time);
  in.ReadU32(uin);
  if (Unreadable(request, reply, "channel")) return;
  if (uin != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  // This list is ordered and paged by id alone, so only the id is cleared for the newest page and
  // the time in the request has no effect.
  if (page_type == 0) tweet_id = 0;
  // A content type asks for messages that have all of its bits.
  Statement total = request.db.Prepare(
      "SELECT COUNT(*) FROM messages WHERE channel = ?1 AND type NOT IN (3, 20) AND (content_type & ?2) = ?2");
  // A content type of 5 (bits 4 and 1) matches a message with 7 but not one with 4, and 0 matches
  // them all. The total uses the same filter as the page but ignores the position, so it stays the
  // same from page to page.
  total.Bind(1, zid).Bind(2, content_type);
  const int64_t all = total.Step() ? total.ColumnInt(0) : 0;
  Statement query = request.db.Prepare(
      "SELECT id, time FROM messages WHERE channel = ?1 AND type NOT IN (3, 20) AND (content_type & ?2) = ?2 AND "
      "(?3 = 0 OR id < ?3) ORDER BY id DESC LIMIT ?4");
  query.Bind(1, zid).Bind(2, content_type).Bind(3, static_cast<int64_t>(tweet_id));
  query.Bind(4, std::min<int>(count, kChannelPageMax));
  const std::vector<IdTime> rows = Collect(query);
  if (!total.ok() || !query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(1);  // version
  reply.WriteU8(content_type);
  // Capped because a plain cast would wrap: 70000 messages are reported as 65535 instead of 4464.
  reply.WriteU16(static_cast<uint16_t>(std::min<int64_t>(all, 0xFFFF)));
  // Written by hand rather than with WriteIdTimes, since each row carries three more fields after
  // its time.
  reply.WriteU16(static_cast<uint16_t>(rows.size()));
  for (const IdTime& row : rows) {
    reply.WriteU64(row.id);
    reply.WriteU32(row.time);
    reply.WriteU8(0);  // display flag
    reply.WriteU16(static_cast<uint16_t>(zid));
    reply.WriteU16(0);  // height
  }
}

void HandleMentions(RequestContext& request, ByteWriter& reply) {
  uint32_t sender = 0, sequence = 0, page_time = 0, type = 0;
  uint8_t page_flag = 0, content_type = 0, access = 0, msg_from = 0;
  uint16_t count = 0;
  uint64_t tweet_id = 0;
  ByteReader& in = request.body;
  in.ReadU32(sender);
  in.ReadU8(page_flag);
  in.ReadU16(count);
  in.ReadU32(sequence);
  in.ReadU32(page_time);
  in.ReadU64(tweet_id);
  in.ReadU8(content_type);
  in.ReadU32(type);
  in.ReadU8(access);
  in.ReadU8(msg_from);
  if (Unreadable(request, reply, "mentions")) return;
  if (sender != request.uin) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("The list belongs to another account."));
    return;
  }
  // Refused rather than trimmed, so the count can be bound as the limit unchanged further down.
  // The text repeats the number, so change it together with kMentionPageMax.
  if (count > kMentionPageMax) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("At most 70 mentions a page."));
    return;
  }
  if (page_flag == 0) page_time = 0, tweet_id = 0;
  // A content type of 0x81 splits into not_empty and kinds 1: messages with bit 1 set and some
  // text. 0x80 alone leaves kinds 0, which matches any content type.
  const bool not_empty = (content_type & kNotEmptyOnly) != 0;
  const uint8_t kinds = content_type & ~kNotEmptyOnly;
  Statement query = request.db.Prepare(
      "SELECT m.id, m.time FROM mentions n JOIN messages m ON m.id = n.message_id WHERE n.uin = ?1 AND "
      "(?2 = 0 OR m.time < ?2 OR (m.time = ?2 AND m.id < ?3)) AND (m.content_type & ?4) = ?4 AND "
      "(?5 = 0 OR m.text <> '') ORDER BY m.time DESC, m.id DESC LIMIT ?6");
  query.Bind(1, request.uin).Bind(2, page_time).Bind(3, static_cast<int64_t>(tweet_id)).Bind(4, kinds);
  query.Bind(5, not_empty ? 1 : 0).Bind(6, count);
  const std::vector<IdTime> rows = Collect(query);
  // Counts the account's mentions without the position or content filters, so the number doesn't
  // depend on which page was asked for.
  Statement all = request.db.Prepare("SELECT COUNT(*) FROM mentions WHERE uin = ?1");
  all.Bind(1, request.uin);
  const int64_t total = all.Step() ? all.ColumnInt(0) : 0;
  if (!query.ok() || !all.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(static_cast<uint32_t>(total));  // the update sequence moves with every new mention
  reply.WriteU8(0);                              // storage flag
  // The row count goes out twice: here in 32 bits, and again in 16 bits at the start of
  // WriteIdTimes.
  reply.WriteU32(static_cast<uint32_t>(rows.size()));
  WriteIdTimes(reply, rows);
}

void HandleNewestIds(RequestContext& request, ByteWriter& reply) {
  uint8_t ext = 0;
  uint16_t per_user = 0, users = 0;
  uint32_t dext = 0;
  ByteReader& in = request.body;
  in.ReadU8(ext);
  in.ReadU16(per_user);
  in.ReadU32(dext);
  in.ReadU16(users);
  // The 16-bit count bounds this to 65535 entries even before the limit is checked. The whole list
  // is read first so that a body of the wrong length is reported as malformed, not as too many
  // users.
  std::vector<uint32_t> uins(in.failed() ? 0 : users);
  for (uint32_t& uin : uins) in.ReadU32(uin);
  in.Skip(47);
  if (Unreadable(request, reply, "newest-ids")) return;
  if (uins.size() > kNewestUsersMax) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("At most 70 users a request."));
    return;
  }
  Statement query = request.db.Prepare(
      "SELECT id, time FROM messages WHERE sender_uin = ?1 AND type NOT IN (3, 20) ORDER BY time DESC, id DESC "
      "LIMIT ?2");
  // Entries are collected apart because their number comes first in the reply and is known only
  // after the loop. It also means that a query failing halfway leaves just the result byte, with
  // no partial list.
  ByteWriter entries;
  uint16_t answered = 0;
  for (uint32_t uin : uins) {
    // Unknown accounts are left out, so the answer can hold fewer entries than were asked for;
    // each entry names its account for that reason. A known account without messages still gets an
    // entry, with a count of 0.
    if (!AccountExists(request.db, uin)) continue;
    // A per-user count of 0 becomes 1 and 50 becomes 20.
    query.Bind(1, uin).Bind(2, std::clamp<int>(per_user, 1, kNewestIdsPerUserMax));
    const std::vector<IdTime> rows = Collect(query);
    // The statement is prepared once and run for each account, so it has to be reset before the
    // next one is bound.
    query.Reset();
    if (!query.ok()) {
      reply.WriteU8(kResultStoreFailed);
      return;
    }
    entries.WriteU32(uin);
    WriteIdTimes(entries, rows);
    ++answered;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(answered);
  reply.WriteBytes(entries.bytes());
}

void HandlePraiseList(RequestContext& request, ByteWriter& reply) {
  uint16_t version = 0, count = 0, tlvs = 0, types = 0;
  uint32_t uin = 0;
  uint8_t page_flags = 0;
  QString reserve;
  ByteReader& in = request.body;
  in.ReadU16(version);
  in.ReadU32(uin);
  in.Skip(16);
  in.ReadU16(count);
  in.ReadU8(page_flags);
  in.Skip(16);
  in.ReadString16(reserve);
  in.ReadU16(tlvs);
  // Walks over the request's TLVs only to reach the fields behind them; none of their values is
  // used. Each has two more bytes after its value. Stopping on a failed read spares up to 65535
  // pointless rounds on a short body.
  for (uint16_t i = 0; i < tlvs && !in.failed(); ++i) {
    uint16_t type = 0, length = 0, oper = 0;
    in.ReadU16(type);
    in.ReadU16(length);
    in.Skip(length);
    in.ReadU16(oper);
  }
  in.ReadU16(types);
  in.Skip(qsizetype{types} * 2);
  in.ReadString16(reserve);
  if (Unreadable(request, reply, "praise-list")) return;
  if (uin != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  // There is no position in this query, so the reply always holds the newest praises, up to the
  // limit. A praise is itself a row in messages, which is where its root and parent ids come from.
  Statement query = request.db.Prepare(
      "SELECT p.praise_id, p.time, m.root_id, m.parent_id FROM praises p JOIN messages m ON m.id = p.praise_id "
      "WHERE p.uin = ?1 ORDER BY p.time DESC, p.praise_id DESC LIMIT ?2");
  query.Bind(1, request.uin).Bind(2, std::min<int>(count, kPraisePageMax));
  ByteWriter items;
  uint16_t n = 0;
  while (query.Step()) {
    // Number of TLVs in the item, to be kept in step with the writes below. Each is a type, a
    // length in bytes and the value, so an item takes 2 + 12 + 8 + 12 + 12 = 46 bytes.
    items.WriteU16(4);
    items.WriteU16(kItemTweetId);
    items.WriteU16(8);
    items.WriteU64(static_cast<uint64_t>(query.ColumnInt(0)));
    items.WriteU16(kItemTime);
    items.WriteU16(4);
    items.WriteU32(static_cast<uint32_t>(query.ColumnInt(1)));
    items.WriteU16(kItemRootId);
    items.WriteU16(8);
    items.WriteU64(static_cast<uint64_t>(query.ColumnInt(2)));
    items.WriteU16(kItemParentId);
    items.WriteU16(8);
    items.WriteU64(static_cast<uint64_t>(query.ColumnInt(3)));
    ++n;
  }
  Statement all = request.db.Prepare("SELECT COUNT(*) FROM praises WHERE uin = ?1");
  all.Bind(1, request.uin);
  const int64_t total = all.Step() ? all.ColumnInt(0) : 0;
  if (!query.ok() || !all.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(1);
  reply.WriteU32(static_cast<uint32_t>(total));  // update sequence
  reply.WriteU8(page_flags);
  reply.WriteU32(n);
  reply.WriteU16(n);
  reply.WriteBytes(items.bytes());
}

// The handlers are local to this namespace block, so these objects are what makes them reachable;
// a new list needs one here besides its subcommand number.
const HandlerRegistrar kPraiseList(kMicroblogCommand, kPraiseListSub, HandlePraiseList);
const HandlerRegistrar kFriendTimeline(kMicroblogCommand, kFriendTimelineSub, HandleFriendTimeline);
const HandlerRegistrar kPrivateReceived(kMicroblogCommand, kPrivateReceivedSub, HandleReceived);
const HandlerRegistrar kPrivateSent(kMicroblogCommand, kPrivateSentSub, HandleSent);
const HandlerRegistrar kChannel(kMicroblogCommand, kChannelSub, HandleChannel);
const HandlerRegistrar kMentions(kMicroblogCommand, kMentionsSub, HandleMentions);
const HandlerRegistrar kNewestIds(kMicroblogCommand, kNewestIdsSub, HandleNewestIds);

}  // namespace

}  // namespace server
