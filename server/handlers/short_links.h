#pragma once
// Short links of the service: a long address gets a suffix of its own in short_links, the same one each time it is
// asked for again. The maker command hands out suffixes; a published text has its web addresses replaced by them.

#include <QString>

#include <optional>

namespace server {

class Database;

/// Where every short link starts; the suffix follows.
inline constexpr char kShortLinkPrefix[] = "http://s.skrib.net/";
/// The longest address that gets a short link.
inline constexpr int kMaxLongUrlLength = 2048;

/// The suffix of `url`'s short link, made when there is none yet; none when it cannot be stored.
std::optional<QString> ShortLinkSuffix(Database& db, const QString& url);

/// Replaces each web address in `text` that is not a short link already (and not longer than kMaxLongUrlLength)
/// with its short link. False, with `text` as it was, when a link cannot be stored.
bool ShortenWebAddresses(Database& db, QString& text);

}  // namespace server
