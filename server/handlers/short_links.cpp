#include "server/handlers/short_links.h"

#include "platform/corekit/link_rules.h"
#include "server/store/database.h"

#include <QDateTime>

#include <algorithm>
#include <string_view>
#include <vector>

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

struct Span {
  size_t start, end;
};

// True when the text at `at` is `lower`, letters compared without regard to case.
bool FoldedAt(std::u16string_view text, size_t at, std::u16string_view lower) {
  if (at > text.size() || text.size() - at < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    if (LinkRules::Folded(text[at + i]) != lower[i]) return false;
  }
  return true;
}

// The topics of the text as a reader's client finds them, each looked for after the last one.
std::vector<Span> Topics(std::u16string_view text) {
  constexpr size_t kLimit = LinkRules::kDefaultTopicLength;
  std::vector<Span> topics;
  size_t from = 0;
  for (size_t at = text.find(LinkRules::kTopicMark); at != std::u16string_view::npos;
       at = text.find(LinkRules::kTopicMark, at + 1)) {
    if (at < from) continue;
    // The match ends with the closing mark, so looking one unit past the limit decides.
    const size_t n = LinkRules::TopicBodyLength(text.substr(at + 1, kLimit + 1), false);
    if (n == 0 || n - 1 > kLimit || LinkRules::IsBlankTopic(text.substr(at + 1, n))) continue;
    from = at + 1 + n;
    topics.push_back({at, from});
  }
  return topics;
}

// The links of the text as the client shows them: at each "://" the first scheme that ends there and starts after
// the last link, with its host, port and path; a link that a topic overlaps is none (the topic shows).
std::vector<Span> Links(std::u16string_view text) {
  const std::vector<Span> topics = Topics(text);
  const auto in_topic = [&](const Span& link) {
    return std::any_of(topics.begin(), topics.end(),
                       [&](const Span& t) { return t.start < link.end && link.start < t.end; });
  };
  constexpr std::u16string_view kEnd = LinkRules::kSchemeEnd;
  std::vector<Span> links;
  size_t from = 0;
  for (size_t colon = text.find(kEnd); colon != std::u16string_view::npos; colon = text.find(kEnd, colon + 1)) {
    if (colon < from) continue;
    for (std::u16string_view scheme : LinkRules::kSchemes) {
      const size_t name = scheme.size() - kEnd.size();
      if (colon < from + name || !FoldedAt(text, colon - name, scheme.substr(0, name))) continue;
      const size_t host = colon + kEnd.size();
      const size_t end = LinkRules::LinkEnd(text, host);
      if (end == host) {
        from = host + 1;
        break;
      }
      if (const Span link{colon - name, end}; !in_topic(link)) links.push_back(link);
      from = end + 1;
      break;
    }
  }
  return links;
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
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
  const QString prefix = QString::fromUtf16(LinkRules::kShortLinkPrefix.data(), LinkRules::kShortLinkPrefix.size());
  QString out;
  size_t copied = 0;
  for (const Span& link : Links(units)) {
    const std::u16string_view address = units.substr(link.start, link.end - link.start);
    // The service's links are web addresses; the client shows the other schemes' links as they are.
    if (!FoldedAt(address, 0, u"http://") && !FoldedAt(address, 0, u"https://")) continue;
    if (FoldedAt(address, 0, LinkRules::kShortLinkPrefix) || address.size() > kMaxLongUrlLength) continue;
    const std::optional<QString> suffix = ShortLinkSuffix(db, QString::fromUtf16(address.data(), address.size()));
    if (!suffix) return false;
    out += QStringView(units.substr(copied, link.start - copied));
    out += prefix + *suffix;
    copied = link.end;
  }
  if (copied == 0) return true;
  out += QStringView(units.substr(copied));
  text = out;
  return true;
}

}  // namespace server
