#pragma once
// The web site's pages that the client opens in the browser (under /web/): each
// names the page it stands for and the user whose signed address reached it.

#include <QHttpServerResponse>
#include <QUrl>

class QHttpServerRequest;

namespace server {

class Database;

/// The page names the user only when the address carries the sign the host makes with that user's web key.
QHttpServerResponse WebPage(const QUrl& page, const QHttpServerRequest& request, Database& db);

}  // namespace server
