// Searches: broadcasts by the words of their text (full text, and the broadcast count of a search word), narrowed by
// the condition items the request carries. Keywords are matched as plain text: quotes, '%' and '_' stand for
// themselves.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/search_reply.h"
#include "server/handlers/search_text.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"
#include "server/transport/sub_header.h"

#include <QRegularExpression>
#include <QtDebug>
#include <cstdlib>
#include <map>

#include <optional>
#include <vector>

namespace server {

namespace {

// Answers a text search over stored messages for two sub-commands with one handler. The request's
// head and its condition items fill one MessageQuery, and an item that ReadItem turns down makes
// the whole request malformed. One WHERE text built from that query serves both the count and the
// page of ids. The reply is the shared result page followed by extension items, where Correction
// supplies the suggested word only when no topic holds the keyword.
constexpr uint16_t kHotTopicCountSub = 0x0100;
constexpr uint16_t kFullTextSub = 0xf71d;

// Used when the request asks for 0 a page; a size above kMaxPageSize is refused, not cut down.
constexpr uint32_t kDefaultPageSize = 15;
constexpr uint32_t kMaxPageSize = 50;
constexpr qsizetype kRequestReserveBytes = 30;

// Condition items.
constexpr uint16_t kItemTimeRange = 1;
constexpr uint16_t kItemArea = 2;
constexpr uint16_t kItemOfUser = 3;
constexpr uint16_t kItemOwn = 4;
constexpr uint16_t kItemEntrance = 9;
constexpr uint16_t kItemOwnMark = 11;
constexpr uint16_t kOfUserKind = 1;

// Extension items of the reply.
constexpr uint16_t kExtParticiple = 1;
constexpr uint16_t kExtRelated = 2;
constexpr uint16_t kExtQc = 3;
constexpr uint16_t kExtTotalBeforeDup = 10;
// The topic query fetches one more than this, since its first row goes out as the suggestion and
// not as a related search.
constexpr int kRelatedSearches = 5;
constexpr uint32_t kOriginalOnly = 1;
// Kinds of content a search may ask for: pictures, video, music.
constexpr uint8_t kContentKinds = 0x1c;
// A search that finds nothing suggests a word of the searched messages one letter away, from this many of the newest.
constexpr int kCorrectionScan = 500;
constexpr qsizetype kShortestCorrected = 3;

// What the request asks for. Conditions that were not given keep their start values: start 0 adds
// no time condition, and without a sender the messages of all users are searched.
struct MessageQuery {
  QString keyword;
  uint32_t per_page = 0;
  uint32_t page = 0;
  uint32_t start = 0, end = 0;
  std::vector<uint32_t> area;  // country, province, city: as many as were given
  std::optional<uint32_t> sender;
};

// Reads one condition item into `q`; false for an item whose value does not have its layout.
bool ReadItem(uint16_t id, const QByteArray& value, MessageQuery& q) {
  ByteReader in(value);
  switch (id) {
    case kItemTimeRange:
      return in.ReadU32(q.start) && in.ReadU32(q.end) && in.AtEnd() && q.start <= q.end;
    case kItemArea:
      // Each code takes four bytes, so an 8-byte value gives a country and a province. A zero code
      // or a broken length fails the item; an empty value passes and adds nothing.
      if (value.size() % 4 != 0 || value.size() > 12) return false;
      while (!in.AtEnd()) {
        uint32_t code = 0;
        if (!in.ReadU32(code) || code == 0) return false;
        q.area.push_back(code);
      }
      return true;
    case kItemOfUser: {
      uint16_t kind = 0;
      uint32_t uin = 0;
      if (!in.ReadU16(kind) || !in.ReadU32(uin) || !in.AtEnd() || kind != kOfUserKind || uin == 0) return false;
      q.sender = uin;
      return true;
    }
    case kItemOwn: {
      uint32_t uin = 0;
      if (!in.ReadU32(uin) || !in.AtEnd() || uin == 0) return false;
      q.sender = uin;
      return true;
    }
    // This mark and the entrance stamp below are checked for their form only; they leave `q` as it
    // was.
    case kItemOwnMark: {
      uint16_t mark = 1;
      return in.ReadU16(mark) && in.AtEnd() && mark == 0;
    }
    case kItemEntrance: {
      uint64_t stamp = 0;
      return in.ReadU64(stamp) && in.AtEnd() && stamp != 0;
    }
    // An unknown id fails the whole request, so a new kind of item needs a case here first.
    default:
      return false;
  }
}

// Whether `a` becomes `b` by one letter left out, added, changed or two neighbours swapped (case ignored).
bool OneEditApart(const QString& a, const QString& b) {
  const qsizetype n = a.size(), m = b.size();
  // Equal words are turned down too, so a keyword is never offered as its own correction.
  if (std::abs(n - m) > 1 || a.compare(b, Qt::CaseInsensitive) == 0) return false;
  auto same = [](QChar x, QChar y) { return x.toCaseFolded() == y.toCaseFolded(); };
  qsizetype i = 0;
  while (i < n && i < m && same(a[i], b[i])) ++i;
  auto rest_same = [&](qsizetype ai, qsizetype bi) {
    for (; ai < n && bi < m; ++ai, ++bi)
      if (!same(a[ai], b[bi])) return false;
    return ai == n && bi == m;
  };
  // With equal lengths one letter was changed or two were swapped. "music" and "musci" part at i =
  // 3; skipping one letter leaves "c" against "i", so the crosswise test decides, and both tails
  // then end at 5.
  if (n == m) {
    if (rest_same(i + 1, i + 1)) return true;
    return i + 1 < n && same(a[i], b[i + 1]) && same(a[i + 1], b[i]) && rest_same(i + 2, i + 2);
  }
  // The longer word skips its extra letter: "hello" and "helo" part at i = 3, and the tails from 4
  // and 3 are both "o".
  return n > m ? rest_same(i + 1, i) : rest_same(i, i + 1);
}

// The word of the messages `texts` that is one edit from `keyword` and stands most often in them; empty for none.
QString Correction(const QString& keyword, const std::vector<QString>& texts) {
  const QString word = keyword.trimmed();
  if (word.size() < kShortestCorrected || word.contains(u' ')) return QString();
  std::map<QString, int> seen;
  static const QRegularExpression kNonWord(QStringLiteral("[^\\w]+"));
  for (const QString& text : texts)
    for (const QString& candidate : text.split(kNonWord, Qt::SkipEmptyParts))
      if (OneEditApart(word, candidate)) ++seen[candidate.toLower()];
  QString best;
  int most = 0;
  for (const auto& [candidate, times] : seen) {
    // Only a higher count replaces the best, so a tie goes to the word that the sorted map gives
    // first: with "car" and "cat" both seen twice it is "car".
    if (times > most) {
      best = candidate;
      most = times;
    }
  }
  return best;
}

void Refuse(ByteWriter& reply, const QString& text) {
  reply.WriteU8(kResultRefused);
  reply.WriteString8(text);
}

void HandleMessageSearch(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  MessageQuery q;
  uint16_t search_type = 0, items = 0;
  uint8_t sort_type = 0, content_type = 0, from = 0;
  uint32_t option = 0, result_type = 0, msg_type = 0;
  QString position;
  QByteArray reserve;
  // The reads follow the wire order and are not tested one by one; in.failed() answers for all of
  // them before the items are read.
  in.ReadString16(q.keyword);
  in.ReadU32(q.per_page);
  in.ReadU32(q.page);
  in.ReadU16(search_type);
  in.ReadU8(sort_type);
  in.ReadU32(option);
  in.ReadU32(result_type);
  in.ReadU8(content_type);
  in.ReadU32(msg_type);
  in.ReadU8(from);
  in.ReadString8(position);
  in.ReadBytes(kRequestReserveBytes, reserve);
  in.ReadU16(items);
  bool items_ok = !in.failed();
  for (uint16_t i = 0; items_ok && i < items; ++i) {
    uint16_t id = 0, length = 0;
    QByteArray value;
    items_ok = in.ReadU16(id) && in.ReadU16(length) && in.ReadBytes(length, value) && ReadItem(id, value, q);
  }
  if (!items_ok || in.failed() || !in.AtEnd() || from != request.header.from || reserve.count('\0') != reserve.size()) {
    LogBadRequest("searches: unreadable message search from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  // Page 0 has to stop here: `q.page - 1` is unsigned and would wrap to 4294967295.
  if (q.keyword.trimmed().isEmpty() || q.page == 0 || q.per_page > kMaxPageSize) {
    Refuse(reply, QStringLiteral("Give a keyword, a page from 1 and at most 50 a page."));
    return;
  }
  if (q.per_page == 0) q.per_page = kDefaultPageSize;

  // ?8 is a bit mask of the wanted kinds, and 0 turns that test off. A content_type of 0x05 is
  // masked to 0x04 and keeps messages with that bit; 0x01 is masked to 0 and keeps all kinds.
  QString where =
      QStringLiteral("m.type NOT IN (3, 20) AND m.text LIKE ?1 ESCAPE '\\' AND (?8 = 0 OR (m.content_type & ?8) <> 0)");
  if (msg_type == kOriginalOnly) where += QStringLiteral(" AND m.type = 1");
  // An optional condition and its Bind below must stand under the same test: SQLite treats an
  // unbound placeholder as NULL, and the comparison would then match no row.
  if (q.start != 0) where += QStringLiteral(" AND m.time BETWEEN ?2 AND ?3");
  if (q.sender) where += QStringLiteral(" AND m.sender_uin = ?4");
  static const char* const kAreaColumns[] = {"p.country", "p.province", "p.city"};
  for (std::size_t a = 0; a < q.area.size(); ++a)
    where += QStringLiteral(" AND %1 = ?%2").arg(QLatin1String(kAreaColumns[a])).arg(5 + a);
  // The LEFT JOIN keeps messages whose sender has no profile; an area condition still drops them,
  // as their columns are NULL.
  const QString from_clause = QStringLiteral(" FROM messages m LEFT JOIN profiles p ON p.uin = m.sender_uin WHERE ");

  auto bind = [&](Statement& s) {
    s.Bind(1, LikePattern(q.keyword));
    if (q.start != 0) s.Bind(2, int64_t{q.start}).Bind(3, int64_t{q.end});
    if (q.sender) s.Bind(4, int64_t{*q.sender});
    for (std::size_t a = 0; a < q.area.size(); ++a) s.Bind(static_cast<int>(5 + a), int64_t{q.area[a]});
    s.Bind(8, int64_t{content_type & kContentKinds});
  };
  Statement count = request.db.Prepare((QStringLiteral("SELECT COUNT(*)") + from_clause + where).toUtf8().constData());
  bind(count);
  const int64_t total = count.Step() ? count.ColumnInt(0) : 0;
  // The id settles the order of messages with the same time, so they do not trade places between
  // two page requests.
  const QString page_sql = QStringLiteral("SELECT m.id") + from_clause + where +
                           QStringLiteral(" ORDER BY m.time DESC, m.id DESC LIMIT ?6 OFFSET ?7");
  Statement page = request.db.Prepare(page_sql.toUtf8().constData());
  bind(page);
  page.Bind(6, int64_t{q.per_page}).Bind(7, int64_t{q.per_page} * (q.page - 1));
  std::vector<uint64_t> ids;
  while (page.Step()) ids.push_back(static_cast<uint64_t>(page.ColumnInt(0)));
  // Topics that hold the words: the most followed is offered as what may have been meant, the next ones as related
  // searches.
  Statement topics = request.db.Prepare(
      "SELECT text FROM topics WHERE text LIKE ?1 ESCAPE '\\' AND text != ?2 ORDER BY followers DESC, id LIMIT ?3");
  topics.Bind(1, LikePattern(q.keyword)).Bind(2, q.keyword.trimmed()).Bind(3, int64_t{kRelatedSearches + 1});
  std::vector<QString> near;
  while (topics.Step()) near.push_back(topics.ColumnText(0));
  // A failed count also leaves `total` at 0, and only ok() tells that from an empty search.
  // Nothing has been written yet, so the result byte can stand alone.
  if (!count.ok() || !page.ok() || !topics.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  std::vector<QString> texts;
  // After a search with results `texts` stays empty, and Correction then returns an empty string.
  // The scan keeps the type and sender conditions but not the time or area.
  if (total == 0) {
    QString scope = QStringLiteral("SELECT m.text FROM messages m WHERE m.type NOT IN (3, 20)");
    if (q.sender) scope += QStringLiteral(" AND m.sender_uin = ?4");
    scope += QStringLiteral(" ORDER BY m.time DESC LIMIT %1").arg(kCorrectionScan);
    Statement recent = request.db.Prepare(scope.toUtf8().constData());
    if (q.sender) recent.Bind(4, int64_t{*q.sender});
    while (recent.Step()) texts.push_back(recent.ColumnText(0));
  }
  reply.WriteU8(kResultOk);
  WriteResultPage(reply, total, q.page, q.per_page, ids);
  const QString words = q.keyword.simplified();
  // The list gets a writer of its own because its byte length goes out before it. With three
  // topics it holds the count 2, then near[1] and near[2].
  ByteWriter related;
  related.WriteU16(static_cast<uint16_t>(near.size() > 1 ? near.size() - 1 : 0));
  for (std::size_t i = 1; i < near.size(); ++i) related.WriteString8(near[i]);
  ByteWriter before_dup;
  before_dup.WriteU64(static_cast<uint64_t>(total));
  std::vector<std::pair<uint16_t, QByteArray>> ext;
  if (!words.isEmpty()) ext.emplace_back(kExtParticiple, words.toUtf8());
  if (near.size() > 1) ext.emplace_back(kExtRelated, related.bytes());
  // A topic that holds the words, else, when nothing was found, a word of the messages one letter away.
  const QString meant = !near.empty() ? near.front() : Correction(q.keyword, texts);
  if (!meant.isEmpty()) ext.emplace_back(kExtQc, meant.toUtf8());
  ext.emplace_back(kExtTotalBeforeDup, before_dup.bytes());
  reply.WriteU16(static_cast<uint16_t>(ext.size()));
  for (const auto& [type, value] : ext) {
    reply.WriteU16(type);
    reply.WriteU16(static_cast<uint16_t>(value.size()));
    reply.WriteBytes(value);
  }
}

const HandlerRegistrar kFullText(kMicroblogCommand, kFullTextSub, HandleMessageSearch);
const HandlerRegistrar kHotTopicCount(kMicroblogCommand, kHotTopicCountSub, HandleMessageSearch);

}  // namespace

}  // namespace server
