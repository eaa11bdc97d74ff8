// Making a short link (0x167/2): the long address gets a suffix of its own in short_links, the same one each time
// it is asked for again.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

#include <QDateTime>

namespace server {

namespace {

constexpr uint8_t kMakeSubCommand = 2;
constexpr uint8_t kErrorMalformed = 2;
constexpr int kMaxUrlLength = 2048;
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

QString SuffixFor(int64_t number) {
  QString suffix;
  do {
    suffix.prepend(QLatin1Char(kDigits[number % 62]));
    number /= 62;
  } while (number > 0);
  return QStringLiteral("s") + suffix;
}

void HandleMake(RequestContext& request, ByteWriter& reply) {
  uint8_t sub_command = 0, from_flag = 0;
  QString url;
  ByteReader& in = request.body;
  in.ReadU8(sub_command);
  in.ReadU8(from_flag);
  in.ReadString16(url);
  reply.WriteU8(sub_command);
  auto refuse = [&](uint8_t result, uint8_t code, const QString& text) {
    reply.WriteU8(result);
    reply.WriteU8(code);
    reply.WriteString8(text);
  };
  if (in.failed() || !in.AtEnd() || url.trimmed().isEmpty() || url.size() > kMaxUrlLength) {
    refuse(kResultRefused, kErrorMalformed, QStringLiteral("unreadable request"));
    return;
  }
  Statement known = request.db.Prepare("SELECT suffix FROM short_links WHERE long_url = ?1 ORDER BY rowid LIMIT 1");
  known.Bind(1, url);
  QString suffix;
  if (known.Step()) {
    suffix = known.ColumnText(0);
  } else {
    Statement count = request.db.Prepare("SELECT COUNT(*) FROM short_links");
    const int64_t n = count.Step() ? count.ColumnInt(0) : 0;
    suffix = SuffixFor(n + 1);
    Statement add = request.db.Prepare(
        "INSERT INTO short_links (suffix, long_url, input_time, input_count) VALUES (?1, ?2, ?3, 1)");
    add.Bind(1, suffix).Bind(2, url).Bind(3, QDateTime::currentSecsSinceEpoch());
    if (!add.Run()) {
      refuse(kResultStoreFailed, 0, QStringLiteral("cannot store the link"));
      return;
    }
  }
  reply.WriteU8(kResultOk);
  reply.WriteString8(suffix);
  reply.WriteString8(QString());
}

const PlainCommandRegistrar kMake(kShortUrlCommand, kMakeSubCommand, HandleMake);

}  // namespace

}  // namespace server
