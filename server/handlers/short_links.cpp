#include "server/handlers/short_links.h"

#include "server/store/database.h"

#include <QDateTime>
#include <QRegularExpression>

namespace server {

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int64_t kBase = 62;

QString SuffixFor(int64_t number) {
  QString suffix;
  do {
    suffix.prepend(QLatin1Char(kDigits[number % kBase]));
    number /= kBase;
  } while (number > 0);
  return QStringLiteral("s") + suffix;
}

}  // namespace

std::optional<QString> ShortLinkSuffix(Database& db, const QString& url) {
  Statement known = db.Prepare("SELECT suffix FROM short_links WHERE long_url = ?1 ORDER BY rowid LIMIT 1");
  known.Bind(1, url);
  if (known.Step()) return known.ColumnText(0);
  Statement last = db.Prepare("SELECT COALESCE(MAX(rowid), 0) FROM short_links");
  const QString suffix = SuffixFor((last.Step() ? last.ColumnInt(0) : 0) + 1);
  Statement add =
      db.Prepare("INSERT INTO short_links (suffix, long_url, input_time, input_count) VALUES (?1, ?2, ?3, 1)");
  add.Bind(1, suffix).Bind(2, url).Bind(3, QDateTime::currentSecsSinceEpoch());
  if (!add.Run()) return std::nullopt;
  return suffix;
}

bool ShortenWebAddresses(Database& db, QString& text) {
  // A scheme, a host name of dotted labels, a port, and the characters an address's path may hold: what the client
  // shows as a link.
  static const QRegularExpression kAddress(
      QStringLiteral("https?://[a-z0-9_-]+(\\.[a-z0-9_-]+)+(:[0-9]*)?(/[a-z0-9\\-_.:/$+!*(),;@&=?~#%']*)?"),
      QRegularExpression::CaseInsensitiveOption);
  const QString prefix = QString::fromLatin1(kShortLinkPrefix);
  QString out;
  qsizetype copied = 0;
  for (auto it = kAddress.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString url = match.captured(0);
    if (url.startsWith(prefix, Qt::CaseInsensitive) || url.size() > kMaxLongUrlLength) continue;
    const std::optional<QString> suffix = ShortLinkSuffix(db, url);
    if (!suffix) return false;
    out += QStringView(text).mid(copied, match.capturedStart(0) - copied);
    out += prefix + *suffix;
    copied = match.capturedEnd(0);
  }
  if (copied == 0) return true;
  out += QStringView(text).mid(copied);
  text = out;
  return true;
}

}  // namespace server
