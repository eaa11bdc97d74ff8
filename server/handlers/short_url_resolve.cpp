// Resolving a link of message text (0x167/1): where a short link leads and how safe that is. The links
// that the server knows are kept in short_links, by the suffix after the host; each answer counts a query.

#include <QUrl>

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

namespace server {

namespace {

// Answers where a short link leads, from the short_links table whose schema is registered here.
// The suffix is cut from the link, its row is read, the query is counted, and the address goes out
// with the row's flag, times and counts. Refusals carry a code and a text after the echoed
// sub-command.
constexpr uint8_t kResolveSubCommand = 1;
constexpr uint8_t kErrorUnknownLink = 1;
constexpr uint8_t kErrorMalformed = 2;

// ShortLinkSuffix numbers new links from the table's implicit rowid, so the table must keep one.
// IF NOT EXISTS leaves an existing table untouched: a column added here does not reach a database
// that already has it.
const SchemaRegistrar kSchema("short_links", R"sql(
  CREATE TABLE IF NOT EXISTS short_links (
    suffix TEXT PRIMARY KEY,
    long_url TEXT NOT NULL,
    secure_flag INTEGER NOT NULL DEFAULT 1,
    input_time INTEGER NOT NULL DEFAULT 0,
    last_access INTEGER NOT NULL DEFAULT 0,
    input_count INTEGER NOT NULL DEFAULT 0,
    query_count INTEGER NOT NULL DEFAULT 0,
    click_count INTEGER NOT NULL DEFAULT 0
  );
)sql");

// The link's last path segment: "http://t.example/AbC12" -> "AbC12".
QString SuffixOf(const QString& url) {
  // Host, query and fragment play no part, and empty segments are skipped, so a trailing slash
  // does no harm. A link without a path gives an empty suffix, which is refused as unknown.
  const QString path = QUrl(url.trimmed()).path();
  return path.section(u'/', -1, -1, QString::SectionSkipEmpty);
}

void HandleResolve(RequestContext& request, ByteWriter& reply) {
  uint8_t sub_command = 0, from_flag = 0;
  QString url;
  ByteReader& in = request.body;
  in.ReadU8(sub_command);
  in.ReadU8(from_flag);
  in.ReadString8(url);
  reply.WriteU8(sub_command);
  auto refuse = [&](uint8_t code, const QString& text) {
    reply.WriteU8(kResultRefused);
    reply.WriteU8(code);
    reply.WriteString8(text);
  };
  if (in.failed() || !in.AtEnd()) {
    refuse(kErrorMalformed, QStringLiteral("unreadable request"));
    return;
  }
  const QString suffix = SuffixOf(url);
  Statement find = request.db.Prepare(
      "SELECT long_url, secure_flag, input_time, last_access, input_count, query_count, click_count "
      "FROM short_links WHERE suffix = ?1");
  find.Bind(1, suffix);
  if (suffix.isEmpty() || !find.Step()) {
    refuse(kErrorUnknownLink, QStringLiteral("unknown link"));
    return;
  }
  const QString long_url = find.ColumnText(0);
  const auto secure_flag = static_cast<uint8_t>(find.ColumnInt(1));
  const auto input_time = static_cast<uint32_t>(find.ColumnInt(2));
  const auto last_access = static_cast<uint32_t>(find.ColumnInt(3));
  const auto input_count = static_cast<uint32_t>(find.ColumnInt(4));
  // The row was read before the update below, so this query is added by hand: a stored 4 is sent
  // as 5.
  const auto query_count = static_cast<uint32_t>(find.ColumnInt(5)) + 1;
  const auto click_count = static_cast<uint32_t>(find.ColumnInt(6));
  Statement count = request.db.Prepare("UPDATE short_links SET query_count = query_count + 1 WHERE suffix = ?1");
  count.Bind(1, suffix);
  // The result is not looked at: a count that cannot be stored does not hold back the answer.
  count.Run();

  // Built apart from the reply, so that a text too long for its length field can still be refused
  // without half an answer already written.
  ByteWriter body;
  const bool fits = body.WriteString8(suffix) && body.WriteString16(long_url);
  if (!fits) {
    refuse(kErrorMalformed, QStringLiteral("link too long"));
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteBytes(body.bytes());
  reply.WriteU8(secure_flag);
  reply.WriteU32(input_time);
  reply.WriteU32(last_access);
  reply.WriteU32(input_count);
  reply.WriteU32(query_count);
  reply.WriteU32(click_count);
  reply.WriteString8(QString());
}

const PlainCommandRegistrar kResolve(kShortUrlCommand, kResolveSubCommand, HandleResolve);

}  // namespace

}  // namespace server
