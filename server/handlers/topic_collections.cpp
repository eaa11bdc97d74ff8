// Collected topics: collect and uncollect for oneself, a page of any user's collected topics (newest first), and
// whether a user collected a topic. A user collects at most kMostCollected topics; past that the collect is refused
// with the prompt "900009".

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/reply_limits.h"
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

// Answers four sub-commands over one table that holds a row for each pair of user and topic. Each
// handler reads its whole body, lets Unreadable check that it parsed to its exact end, checks the
// values and then turns to the database. Collect and uncollect share HandleChange, which writes
// inside one transaction, so a request takes effect whole or not at all. The list and the
// yes-or-no query just read, and they serve any non-zero uin, not just the asker's.
constexpr uint16_t kCollectSub = 0xf720;
constexpr uint16_t kUncollectSub = 0xf721;
constexpr uint16_t kListSub = 0xf722;
constexpr uint16_t kIsCollectedSub = 0xf723;

constexpr uint8_t kCollected = 1;
constexpr uint8_t kUncollected = 2;
constexpr uint8_t kFromTopicPage = 3;
constexpr qsizetype kItemReserveBytes = 7;
constexpr int kMostCollected = 100;
constexpr int kDefaultPage = 20;
constexpr int kMostPerPage = 200;
constexpr uint16_t kMostItems = 100;
constexpr uint8_t kFirstPage = 0;
constexpr uint8_t kPageAfter = 1;

// The primary key makes a repeated collect a conflict, which the INSERT OR IGNORE in HandleChange
// skips, so a topic keeps its first action_time and its place in the list.
const SchemaRegistrar kSchema("topic_collections", R"sql(
  CREATE TABLE IF NOT EXISTS topic_collections (
    uin INTEGER NOT NULL,
    topic_id INTEGER NOT NULL,
    action_time INTEGER NOT NULL,
    PRIMARY KEY (uin, topic_id));
)sql");

// True means the malformed result is already written and the caller must return at once. Call it
// after the last read: bytes left over count as unreadable just as a short body does.
bool Unreadable(RequestContext& request, ByteWriter& reply, const char* what) {
  if (!request.body.failed() && request.body.AtEnd()) return false;
  LogBadRequest("topic collections: unreadable %s request from %u", what, request.uin);
  reply.WriteU8(kResultMalformed);
  return true;
}

// Echoes uin and seq right after the result code, where the success replies carry them too, so
// they must be read before a refusal is written.
void Refuse(ByteWriter& reply, uint32_t uin, uint32_t seq, const QString& prompt) {
  reply.WriteU8(kResultRefused);
  reply.WriteU32(uin);
  reply.WriteU32(seq);
  reply.WriteString8(prompt);
}

// An empty array counts as zeros, since both sides are then 0.
bool IsZeros(const QByteArray& bytes) { return bytes.count('\0') == bytes.size(); }

// Collect or uncollect: the asker's own list only, topics the server knows, each item of the request's status.
void HandleChange(RequestContext& request, ByteWriter& reply, bool collect) {
  ByteReader& in = request.body;
  uint32_t uin = 0, seq = 0;
  uint8_t level = 0;
  uint16_t count = 0;
  in.ReadU32(uin);
  // The level byte stands in collect bodies alone; reading it for an uncollect would shift seq,
  // count and the items by one byte.
  if (collect) in.ReadU8(level);
  in.ReadU32(seq);
  in.ReadU16(count);
  std::vector<uint64_t> ids;
  // Faulty values are noted here while the loop reads on, because the body has to be consumed
  // before Unreadable can tell a malformed request from a readable one that deserves a prompt. A
  // count of 0 skips the loop and is refused through this flag.
  bool items_ok = count > 0 && count <= kMostItems;
  // Stopping at the first failed read keeps a count of 65535 over a short body from filling ids
  // with 65535 entries.
  for (uint16_t i = 0; !in.failed() && i < count; ++i) {
    uint64_t id = 0;
    uint8_t status = 0, from = 0;
    QByteArray reserve;
    in.ReadU64(id);
    in.ReadU8(status);
    in.ReadU8(from);
    in.ReadBytes(kItemReserveBytes, reserve);
    items_ok =
        items_ok && status == (collect ? kCollected : kUncollected) && from == kFromTopicPage && IsZeros(reserve);
    ids.push_back(id);
  }
  if (Unreadable(request, reply, collect ? "collect" : "uncollect")) return;
  if (uin != request.uin) {
    Refuse(reply, uin, seq, QStringLiteral("Only your own collection can be changed."));
    return;
  }
  if (!items_ok || (collect && level != 1 && level != 2)) {
    Refuse(reply, uin, seq, QStringLiteral("Give 1 to 100 topics, each marked for this change."));
    return;
  }
  // Commit is the last step, so each return before it leaves the changes of this request out of
  // the table, including rows already inserted or removed in the loops.
  Transaction transaction(request.db);
  if (collect) {
    // One unknown id refuses the whole collect before a row is added. Uncollect makes no such
    // check, so a row whose topic is gone from topics can still be removed.
    Statement known = request.db.Prepare("SELECT 1 FROM topics WHERE id = ?1");
    for (uint64_t id : ids) {
      // SQLite integers are signed 64-bit, so an id from 2^63 up is bound as a negative number
      // with the same bits; HandleList casts it back.
      known.Bind(1, static_cast<int64_t>(id));
      if (!known.Step()) {
        Refuse(reply, uin, seq, QStringLiteral("No such topic."));
        return;
      }
      // A stepped statement has to be reset before it can take the next id.
      known.Reset();
    }
    Statement add =
        request.db.Prepare("INSERT OR IGNORE INTO topic_collections (uin, topic_id, action_time) VALUES (?1, ?2, ?3)");
    // Topics of one request share this time, so HandleList orders them among themselves by topic
    // id.
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    for (uint64_t id : ids) {
      add.Bind(1, uin).Bind(2, static_cast<int64_t>(id)).Bind(3, now);
      if (!add.Run()) {
        reply.WriteU8(kResultStoreFailed);
        return;
      }
      add.Reset();
    }
    // Counted after the inserts, so that repeated or already collected topics do not weigh twice.
    // With 98 rows, three new topics make 101 and are refused; if one of the three was already
    // collected, the count is 100 and the request passes.
    Statement total = request.db.Prepare("SELECT COUNT(*) FROM topic_collections WHERE uin = ?1");
    total.Bind(1, uin);
    if (!total.Step() || total.ColumnInt(0) > kMostCollected) {
      Refuse(reply, uin, seq, QStringLiteral("900009"));  // the transaction is dropped: nothing was added
      return;
    }
  } else {
    // Deleting a row that is not there is no error in SQL, so a repeated uncollect is harmless.
    Statement remove = request.db.Prepare("DELETE FROM topic_collections WHERE uin = ?1 AND topic_id = ?2");
    for (uint64_t id : ids) {
      remove.Bind(1, uin).Bind(2, static_cast<int64_t>(id));
      if (!remove.Run()) {
        reply.WriteU8(kResultStoreFailed);
        return;
      }
      remove.Reset();
    }
  }
  if (!transaction.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin);
  reply.WriteU32(seq);
}

void HandleCollect(RequestContext& request, ByteWriter& reply) { HandleChange(request, reply, true); }
void HandleUncollect(RequestContext& request, ByteWriter& reply) { HandleChange(request, reply, false); }

// A page of a user's collected topics, newest first; the page after an item is given by that item's id and time.
void HandleList(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t uin = 0, seq = 0, start_time = 0;
  uint8_t page_flag = 0, status = 0, from = 0;
  uint64_t after_id = 0;
  uint16_t wanted = 0;
  QByteArray reserve;
  in.ReadU32(uin);
  in.ReadU32(seq);
  in.ReadU8(page_flag);
  in.ReadU64(after_id);
  in.ReadU32(start_time);
  in.ReadU16(wanted);
  in.ReadU8(status);
  in.ReadU8(from);
  in.ReadBytes(kItemReserveBytes, reserve);
  if (Unreadable(request, reply, "collected-list")) return;
  if (uin == 0 || (page_flag != kFirstPage && page_flag != kPageAfter) || status != kCollected ||
      from != kFromTopicPage || !IsZeros(reserve)) {
    Refuse(reply, uin, seq, QStringLiteral("Ask for a user's first page or the page after an item."));
    return;
  }
  // A wanted of 0 becomes 20; the result is then cut to what ReplyLimit returns if that is
  // smaller.
  const int most = std::min(wanted == 0 ? kDefaultPage : int{wanted}, ReplyLimit(request.db, kListSub, kMostPerPage));
  // Counts the user's whole collection, not the page, so the client learns the total from
  // whichever page it asks for.
  Statement total = request.db.Prepare("SELECT COUNT(*) FROM topic_collections WHERE uin = ?1");
  total.Bind(1, uin);
  const int64_t all = total.Step() ? total.ColumnInt(0) : 0;
  // The position test has to follow the ORDER BY, with the topic id deciding between equal times.
  // For rows (time 50, id 9), (50, 7) and (40, 8), the page after 9 at time 50 starts with 7, then
  // 8. Seeking by item instead of by offset keeps pages from shifting when newer topics are
  // collected between two requests.
  Statement rows = request.db.Prepare(
      "SELECT topic_id, action_time FROM topic_collections WHERE uin = ?1 AND "
      "(?2 = 0 OR action_time < ?3 OR (action_time = ?3 AND topic_id < ?4)) "
      "ORDER BY action_time DESC, topic_id DESC LIMIT ?5");
  // The page flag itself is the switch in the query: 0, the first page, turns the position test
  // off, so after_id and start_time have no effect there.
  rows.Bind(1, uin).Bind(2, int64_t{page_flag}).Bind(3, int64_t{start_time});
  rows.Bind(4, static_cast<int64_t>(after_id)).Bind(5, int64_t{most});
  // Items are gathered apart because their number goes out ahead of them, and because a read that
  // fails midway must leave nothing in the reply but the failure code.
  ByteWriter items;
  uint16_t n = 0;
  while (rows.Step()) {
    items.WriteU64(static_cast<uint64_t>(rows.ColumnInt(0)));
    items.WriteU32(static_cast<uint32_t>(rows.ColumnInt(1)));
    items.WriteU8(kCollected);
    items.WriteU8(kFromTopicPage);
    items.WriteZeros(kItemReserveBytes);
    ++n;
  }
  // Step returns false at the end of the rows and on an error alike; ok tells the two apart.
  if (!total.ok() || !rows.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin);
  reply.WriteU32(seq);
  // Capped so that a total of 65536 is sent as 65535 and does not wrap to 0.
  reply.WriteU16(static_cast<uint16_t>(std::min<int64_t>(all, 0xFFFF)));
  reply.WriteU16(n);
  reply.WriteBytes(items.bytes());
}

void HandleIsCollected(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t uin = 0, seq = 0;
  uint64_t topic = 0;
  in.ReadU32(uin);
  in.ReadU32(seq);
  in.ReadU64(topic);
  if (Unreadable(request, reply, "is-collected")) return;
  if (uin == 0) {
    Refuse(reply, uin, seq, QStringLiteral("Name the user."));
    return;
  }
  Statement query = request.db.Prepare("SELECT 1 FROM topic_collections WHERE uin = ?1 AND topic_id = ?2");
  query.Bind(1, uin).Bind(2, static_cast<int64_t>(topic));
  const bool collected = query.Step();
  if (!query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(uin);
  reply.WriteU32(seq);
  reply.WriteU64(topic);
  // The answer here is 1 or 0, not the kCollected and kUncollected codes that the items use.
  reply.WriteU8(collected ? 1 : 0);
}

const HandlerRegistrar kCollect(kMicroblogCommand, kCollectSub, HandleCollect);
const HandlerRegistrar kUncollect(kMicroblogCommand, kUncollectSub, HandleUncollect);
const HandlerRegistrar kList(kMicroblogCommand, kListSub, HandleList);
const HandlerRegistrar kIsCollected(kMicroblogCommand, kIsCollectedSub, HandleIsCollected);

}  // namespace

}  // namespace server
