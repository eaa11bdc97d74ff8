// Topics: information by id (the most followed first when a reply may not hold them all), ids by text (a text not
// seen before becomes a new topic), and the recommended or the hot topics page by page. A topic's message count is the
// number of messages whose text carries it between two '#'.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/reply_limits.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <algorithm>
#include <vector>

namespace server {

namespace {

// Serves topic look-ups by id and by text and a paged list of recommended or hot topics, all from
// the topics table, whose schema is registered here. Handlers read the whole body first, and
// Unreadable then settles whether it was malformed before the values are checked. The look-up by
// text is the one handler here that writes: it adds unknown texts in a transaction. Message counts
// are not stored but worked out from the messages table when topic information is sent.
constexpr uint16_t kTopicInfoSub = 0xf743;
constexpr uint16_t kTopicIdsSub = 0xf744;
constexpr uint16_t kRecommendedSub = 0xf7ca;

// Result code of a topic information reply that holds fewer topics than were asked for.
constexpr uint8_t kPartly = 2;
constexpr int kLookupMax = 100;
constexpr int kPageMax = 50;
constexpr qsizetype kRequestReserveBytes = 15;
constexpr qsizetype kReplyReserveBytes = 16;

// Topic TLVs of the recommended list.
constexpr uint16_t kTlvKind = 1;
constexpr uint16_t kTlvDescription = 2;
constexpr uint16_t kTlvKeyWords = 3;
constexpr uint16_t kTlvIntroduction = 4;
// Length of the kind TLV's value: one byte for kind, one for hot and six zeros.
constexpr uint16_t kKindBytes = 8;

// The UNIQUE text is what lets INSERT OR IGNORE add a topic once. A NULL recommend_rank keeps a
// topic off the recommended list and a hot of 0 keeps it off the hot list, so a topic added by its
// text alone is on neither.
const SchemaRegistrar kSchema("topics", R"sql(
  CREATE TABLE IF NOT EXISTS topics (
    id INTEGER PRIMARY KEY,
    text TEXT NOT NULL UNIQUE,
    followers INTEGER NOT NULL DEFAULT 0,
    kind INTEGER NOT NULL DEFAULT 0,
    hot INTEGER NOT NULL DEFAULT 0,
    description TEXT NOT NULL DEFAULT '',
    keywords TEXT NOT NULL DEFAULT '',
    introduction TEXT NOT NULL DEFAULT '',
    recommend_rank INTEGER);
)sql");

// The closing '#' is part of the search, so for the text "news" a message with "#news#" counts and
// one with "#newsroom#" does not. A message that holds the tag twice counts once.
int64_t MessageCount(Database& db, const QString& text) {
  Statement query = db.Prepare("SELECT COUNT(*) FROM messages WHERE type NOT IN (3, 20) AND instr(text, ?1) > 0");
  query.Bind(1, QStringLiteral("#%1#").arg(text));
  return query.Step() ? query.ColumnInt(0) : 0;
}

bool Unreadable(RequestContext& request, ByteWriter& reply, const char* what) {
  if (!request.body.failed() && request.body.AtEnd()) return false;
  LogBadRequest("topics: unreadable %s request from %u", what, request.uin);
  reply.WriteU8(kResultMalformed);
  return true;
}

void Prompt(ByteWriter& reply, const QString& text) {
  reply.WriteU8(kResultRefused);
  reply.WriteString8(text);
}

void HandleTopicInfo(RequestContext& request, ByteWriter& reply) {
  uint16_t count = 0;
  uint32_t reserved = 0;
  ByteReader& in = request.body;
  in.ReadU16(count);
  // An unread count gives an empty list; otherwise the 16-bit count bounds it to 65535 ids. The
  // limit of 100 is tested after the body is read, so that a readable but too long request gets a
  // prompt and not the malformed result.
  std::vector<uint64_t> ids(in.failed() ? 0 : count);
  for (uint64_t& id : ids) in.ReadU64(id);
  in.ReadU32(reserved);
  if (Unreadable(request, reply, "topic-info")) return;
  if (ids.empty() || ids.size() > kLookupMax) {
    Prompt(reply, QStringLiteral("Ask for 1 to 100 topics."));
    return;
  }
  struct Found {
    uint64_t id;
    QString text;
    int64_t followers;
  };
  Statement query = request.db.Prepare("SELECT text, followers FROM topics WHERE id = ?1");
  std::vector<Found> found;
  for (uint64_t id : ids) {
    query.Bind(1, static_cast<int64_t>(id));
    // An id asked for twice is found twice, which keeps the comparison of found with ids below
    // valid.
    if (query.Step()) found.push_back({id, query.ColumnText(0), query.ColumnInt(1)});
    query.Reset();
  }
  // Unknown ids are left out, also when no id is known: the client asks again for the ids not answered,
  // and a pass that brings none ends its request with what the passes before brought.
  const std::size_t most = static_cast<std::size_t>(ReplyLimit(request.db, kTopicInfoSub, kLookupMax));
  // Sorting happens just when something must be cut; otherwise topics go out in the order asked.
  // The stable sort keeps that order among equals: with room for two and followers 5, 9 and 5, the
  // reply holds the 9 and then the first 5.
  if (found.size() > most) {
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.followers > b.followers; });
    found.resize(most);
  }
  // Compared after the cut, so both unknown ids and topics dropped for space give kPartly. Three
  // asked and none known gives kPartly with a count of 0.
  reply.WriteU8(found.size() == ids.size() ? uint8_t{kResultOk} : kPartly);
  reply.WriteU16(static_cast<uint16_t>(found.size()));
  for (const Found& f : found) {
    reply.WriteU64(f.id);
    reply.WriteString16(f.text);
    reply.WriteU32(static_cast<uint32_t>(f.followers));
    // Counted here and not in the look-up loop, so the search through the messages runs just for
    // topics that are really sent.
    reply.WriteU32(static_cast<uint32_t>(MessageCount(request.db, f.text)));
  }
}

void HandleTopicIds(RequestContext& request, ByteWriter& reply) {
  uint16_t count = 0;
  uint32_t reserved = 0;
  ByteReader& in = request.body;
  in.ReadU16(count);
  std::vector<QString> texts(in.failed() ? 0 : count);
  for (QString& text : texts) in.ReadString16(text);
  in.ReadU32(reserved);
  if (Unreadable(request, reply, "topic-ids")) return;
  // A blank text must be refused because the loop below would store it as a topic. Trimming serves
  // this test alone: texts are stored and matched as sent, so "a" and "a " are two topics.
  if (texts.empty() || texts.size() > kLookupMax ||
      std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.trimmed().isEmpty(); })) {
    Prompt(reply, QStringLiteral("Ask for 1 to 100 topics by their text."));
    return;
  }
  // New topics of one request are stored together or not at all.
  Transaction transaction(request.db);
  Statement add = request.db.Prepare("INSERT OR IGNORE INTO topics (text) VALUES (?1)");
  Statement query = request.db.Prepare("SELECT id FROM topics WHERE text = ?1");
  // Held back until the commit has succeeded, so the client gets no id of a topic that was not
  // stored.
  ByteWriter entries;
  for (const QString& text : texts) {
    add.Bind(1, text);
    query.Bind(1, text);
    // The insert does nothing for a known text, so the query after it finds the id of an old or a
    // new topic alike. A text given twice is answered twice with the same id.
    if (!add.Run() || !query.Step()) {
      reply.WriteU8(kResultStoreFailed);
      return;
    }
    entries.WriteString16(text);
    entries.WriteU64(static_cast<uint64_t>(query.ColumnInt(0)));
    add.Reset();
    query.Reset();
  }
  if (!transaction.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(static_cast<uint16_t>(texts.size()));
  reply.WriteBytes(entries.bytes());
}

// The length counts UTF-8 bytes, not characters: "é" is sent with a length of 2.
void WriteTextTlv(ByteWriter& out, uint16_t type, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  out.WriteU16(type);
  out.WriteU16(static_cast<uint16_t>(utf8.size()));
  out.WriteBytes(utf8);
}

void HandleRecommended(RequestContext& request, ByteWriter& reply) {
  uint32_t query_type = 0, begin = 0;
  uint16_t count = 0;
  uint8_t request_type = 0;
  QString ext;
  ByteReader& in = request.body;
  in.ReadU32(query_type);
  in.ReadU32(begin);
  in.ReadU16(count);
  in.ReadU8(request_type);
  in.Skip(kRequestReserveBytes);
  in.ReadString16(ext);
  if (Unreadable(request, reply, "recommended-topics")) return;
  if (count == 0) {
    Prompt(reply, QStringLiteral("Ask for at least one topic."));
    return;
  }
  // Request type 1 asks for the recommended topics; 0 for the hot list, whose entries carry the topic's own text
  // as their description and whose last page says it is over.
  const bool hot = request_type == 0;
  Statement total = request.db.Prepare(hot ? "SELECT COUNT(*) FROM topics WHERE hot > 0"
                                           : "SELECT COUNT(*) FROM topics WHERE recommend_rank IS NOT NULL");
  const int64_t all = total.Step() ? total.ColumnInt(0) : 0;
  // Both queries return the same six columns in the same order, so one loop reads either by index;
  // a change to one select list must be made in the other. The id as last sort key keeps pages
  // steady among equal ranks.
  Statement query = request.db.Prepare(
      hot ? "SELECT kind, hot, text, keywords, introduction, text FROM topics WHERE hot > 0 "
            "ORDER BY hot DESC, id LIMIT ?1 OFFSET ?2"
          : "SELECT kind, hot, description, keywords, introduction, text FROM topics WHERE recommend_rank IS NOT NULL "
            "ORDER BY recommend_rank, id LIMIT ?1 OFFSET ?2");
  // A count above 50 is cut, not refused: asking for 200 brings at most 50, and the client goes on
  // from the position in the reply.
  query.Bind(1, std::min<int>(count, kPageMax)).Bind(2, begin);
  ByteWriter topics;
  uint16_t n = 0;
  while (query.Step()) {
    // The number of TLVs that follow. It must match the writes below: kind, description and key
    // words, plus the introduction for recommended topics.
    topics.WriteU16(hot ? 3 : 4);
    topics.WriteU16(kTlvKind);
    topics.WriteU16(kKindBytes);
    topics.WriteU8(static_cast<uint8_t>(query.ColumnInt(0)));
    topics.WriteU8(static_cast<uint8_t>(query.ColumnInt(1)));
    topics.WriteZeros(kKindBytes - 2);
    WriteTextTlv(topics, kTlvDescription, query.ColumnText(2));
    // A topic without key words sends its own text in their place, taken from column 5, which is
    // the text in both queries.
    WriteTextTlv(topics, kTlvKeyWords, query.ColumnText(3).isEmpty() ? query.ColumnText(5) : query.ColumnText(3));
    if (!hot) WriteTextTlv(topics, kTlvIntroduction, query.ColumnText(4));
    ++n;
  }
  if (!total.ok() || !query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  // The position to ask from next. With begin 50, 20 rows and 70 topics in all, next is 70 and the
  // page is the last. A begin of 80 brings no rows and also counts as the last page.
  const uint32_t next = begin + n;
  const bool last = next >= all;
  reply.WriteU8(kResultOk);
  reply.WriteU32(query_type);
  // The recommended list says 0 on its last page, the hot list 1.
  reply.WriteU8(hot ? (last ? 1 : 0) : (last ? 0 : 1));
  reply.WriteU32(next);
  reply.WriteU16(n);
  reply.WriteBytes(topics.bytes());
  reply.WriteZeros(kReplyReserveBytes);
  reply.WriteString16(QString());
}

const HandlerRegistrar kTopicInfo(kMicroblogCommand, kTopicInfoSub, HandleTopicInfo);
const HandlerRegistrar kTopicIds(kMicroblogCommand, kTopicIdsSub, HandleTopicIds);
const HandlerRegistrar kRecommended(kMicroblogCommand, kRecommendedSub, HandleRecommended);

}  // namespace

}  // namespace server
