#pragma once
// Short links of the service: a long address gets a suffix of its own in short_links, the same one each time it is
// asked for again; the link is the suffix after LinkRules::kShortLinkPrefix. The maker command hands out suffixes; a
// published text has its web addresses replaced by them.

#include <QString>

#include <optional>

#include "server/export.h"

namespace server {

class Database;

/// The longest address that gets a short link.
inline constexpr int kMaxLongUrlLength = 2048;

/// The suffix of `url`'s short link, made when there is none yet; none when it cannot be stored.
SERVER_EXPORT std::optional<QString> ShortLinkSuffix(Database& db, const QString& url);

/// Replaces each web address (http or https) in `text` that the client shows as a link (platform/corekit/link_rules.h)
/// and that is not a short link already (nor longer than kMaxLongUrlLength) with its short link. False, with `text`
/// as it was, when a link cannot be stored.
SERVER_EXPORT bool ShortenWebAddresses(Database& db, QString& text);

}  // namespace server
