// The tag aggregate search: the users who carry a tag whose text holds the keyword, as text, a page at a time.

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

// Finds the users who carry a matching tag and answers with one page of their uins.
// HandleTagSearch reads and checks the whole request, then runs a count and a page query over the
// same FROM and WHERE text. Both statements are checked before kResultOk is written, and the
// shared reply writers produce the rest.
constexpr uint16_t kTagSearchSub = 0xf7cd;
constexpr uint32_t kMaxPageSize = 50;
constexpr qsizetype kRequestReserveBytes = 30;
constexpr uint16_t kEntranceItem = 0x10;
constexpr uint16_t kEntranceBytes = 8;
constexpr uint8_t kRemovedTag = 1;

void HandleTagSearch(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  QString keyword, position;
  uint32_t per_page = 0, page = 0, option = 0, result_type = 0;
  uint16_t search_type = 0, items = 0;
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
  in.ReadU16(items);
  bool items_ok = true;
  // The loop ends at the first failed read, so a large item count over a short body does not run
  // on.
  for (uint16_t i = 0; !in.failed() && i < items; ++i) {
    uint16_t id = 0, length = 0;
    QByteArray value;
    in.ReadU16(id);
    in.ReadU16(length);
    in.ReadBytes(length, value);
    // The entrance item is the only kind accepted; its value is read past and not examined.
    items_ok = items_ok && id == kEntranceItem && length == kEntranceBytes;
  }
  if (in.failed() || !in.AtEnd() || !items_ok || reserve.count('\0') != reserve.size()) {
    LogBadRequest("tag search: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  keyword = keyword.trimmed();
  // Unlike in the message search, 0 a page is refused and gets no default. Page 0 would wrap in
  // `page - 1` below.
  if (keyword.isEmpty() || page == 0 || per_page == 0 || per_page > kMaxPageSize) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("Give a keyword, a page from 1 and 1 to 50 a page."));
    return;
  }
  const char* const kMatching =
      "FROM user_tags u JOIN tags t ON t.id = u.tag_id WHERE t.status != ?2 AND t.text LIKE ?1 ESCAPE '\\'";
  // A user with three matching tags has three joined rows; DISTINCT makes that one, here and in
  // the page query, so the total counts users.
  Statement count = request.db.Prepare(
      QStringLiteral("SELECT COUNT(DISTINCT u.uin) %1").arg(QLatin1String(kMatching)).toUtf8().constData());
  count.Bind(1, LikePattern(keyword)).Bind(2, int64_t{kRemovedTag});
  const int64_t total = count.Step() ? count.ColumnInt(0) : 0;
  // The fixed order by uin is what lets OFFSET continue where the page before ended.
  Statement rows = request.db.Prepare(QStringLiteral("SELECT DISTINCT u.uin %1 ORDER BY u.uin LIMIT ?3 OFFSET ?4")
                                          .arg(QLatin1String(kMatching))
                                          .toUtf8()
                                          .constData());
  rows.Bind(1, LikePattern(keyword)).Bind(2, int64_t{kRemovedTag});
  // Page 3 at 20 a page skips 40 users. The product is taken in 64 bits, as a high page number
  // would overflow 32.
  rows.Bind(3, int64_t{per_page}).Bind(4, int64_t{per_page} * (page - 1));
  std::vector<uint32_t> uins;
  while (rows.Step()) uins.push_back(static_cast<uint32_t>(rows.ColumnInt(0)));
  if (!count.ok() || !rows.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  WriteResultPage(reply, total, page, per_page, uins);
  // The layout ends with the extension list even when there is nothing to put in it; the empty
  // text stands for no items.
  WriteParticiple(reply, QString());
}

const HandlerRegistrar kTagSearch(kMicroblogCommand, kTagSearchSub, HandleTagSearch);

}  // namespace

}  // namespace server
