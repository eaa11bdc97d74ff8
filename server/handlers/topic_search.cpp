// The fuzzy topic search (topic ids whose text holds the keyword, as text) and the typing prompt (nicks and topic
// texts that begin with the keyword).

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/search_reply.h"
#include "server/handlers/search_text.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <vector>

namespace server {

namespace {

// Two read-only look-ups by keyword. Both read the full body, trim the keyword, refuse an empty
// one and match it through LikePattern with a backslash as the escape character, so the queries
// must keep their ESCAPE clause. The search sends one numbered page of topic ids together with the
// total, while the prompt sends a single short list of texts. Rows are gathered before the result
// code is written, so a failed query yields just the failure code.
constexpr uint16_t kTopicSearchSub = 0xf7ad;
constexpr uint16_t kSmartPromptSub = 0xf7b3;
constexpr uint32_t kMaxPageSize = 50;
constexpr uint16_t kMaxPrompts = 20;
constexpr qsizetype kRequestReserveBytes = 32;

// `keyword%`, matched as text.
QString PrefixPattern(const QString& keyword) { return LikePattern(keyword).mid(1); }

void HandleTopicSearch(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  QString keyword, position;
  uint32_t per_page = 0, page = 0, option = 0, result_type = 0;
  uint16_t search_type = 0;
  uint8_t sort_type = 0;
  QByteArray reserve;
  in.ReadString16(keyword);
  in.ReadU32(per_page);
  in.ReadU32(page);
  in.ReadU16(search_type);
  in.ReadU8(sort_type);
  in.ReadU32(option);
  in.ReadU32(result_type);
  in.ReadString8(position);
  in.ReadBytes(kRequestReserveBytes, reserve);
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("topic search: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  // Trimming comes before the test for emptiness, so a keyword of blanks alone is refused and
  // cannot turn into a pattern that matches every topic.
  keyword = keyword.trimmed();
  // Page 0 has to be refused here: page - 1 below is unsigned and would wrap to 4294967295.
  if (keyword.isEmpty() || page == 0 || per_page == 0 || per_page > kMaxPageSize) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("Give a keyword, a page from 1 and 1 to 50 a page."));
    return;
  }
  Statement count = request.db.Prepare("SELECT COUNT(*) FROM topics WHERE text LIKE ?1 ESCAPE '\\'");
  count.Bind(1, LikePattern(keyword));
  const int64_t total = count.Step() ? count.ColumnInt(0) : 0;
  // The id settles ties in followers; without it, topics with equal counts could change places
  // between pages and be sent twice or missed.
  Statement rows = request.db.Prepare(
      "SELECT id FROM topics WHERE text LIKE ?1 ESCAPE '\\' ORDER BY followers DESC, id LIMIT ?2 OFFSET ?3");
  // Page 3 at 20 a page skips 20 * 2 = 40 rows. Widening per_page first makes the product 64-bit,
  // so a very high page number gives an offset past the end and an empty page.
  rows.Bind(1, LikePattern(keyword)).Bind(2, int64_t{per_page}).Bind(3, int64_t{per_page} * (page - 1));
  std::vector<uint64_t> ids;
  while (rows.Step()) ids.push_back(static_cast<uint64_t>(rows.ColumnInt(0)));
  // Checked after both statements have run, since a failed Step looks the same as having no more
  // rows.
  if (!count.ok() || !rows.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  WriteResultPage(reply, total, page, per_page, ids);
  WriteParticiple(reply, QString());
}

void HandleSmartPrompt(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  QString keyword, position, spare;
  uint16_t wanted = 0;
  uint32_t option = 0;
  QByteArray reserve;
  in.ReadString16(keyword);
  in.ReadU16(wanted);
  in.ReadU32(option);
  in.ReadString8(position);
  in.ReadBytes(kRequestReserveBytes, reserve);
  in.ReadString16(spare);
  // Non-zero reserve bytes make this request malformed, not refused with a prompt.
  if (in.failed() || !in.AtEnd() || reserve.count('\0') != reserve.size()) {
    LogBadRequest("smart prompt: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  keyword = keyword.trimmed();
  if (keyword.isEmpty()) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("Give a keyword."));
    return;
  }
  // UNION drops duplicates, so a nick that equals a topic text is offered once. The order and the
  // limit apply to the merged list, so nicks and topics share the places alphabetically, with no
  // quota for either.
  Statement rows = request.db.Prepare(
      "SELECT nick FROM accounts WHERE nick LIKE ?1 ESCAPE '\\' UNION "
      "SELECT text FROM topics WHERE text LIKE ?1 ESCAPE '\\' ORDER BY 1 LIMIT ?2");
  // More than 20 is cut to 20 without a refusal. A wanted of 0 gives LIMIT 0, hence a successful
  // reply with no prompts.
  rows.Bind(1, PrefixPattern(keyword)).Bind(2, int64_t{std::min(wanted, kMaxPrompts)});
  std::vector<QString> prompts;
  while (rows.Step()) prompts.push_back(rows.ColumnText(0));
  if (!rows.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  WritePrompts(reply, prompts);
}

const HandlerRegistrar kTopicSearch(kMicroblogCommand, kTopicSearchSub, HandleTopicSearch);
const HandlerRegistrar kSmartPrompt(kMicroblogCommand, kSmartPromptSub, HandleSmartPrompt);

}  // namespace

}  // namespace server
