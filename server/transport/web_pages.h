#pragma once
// The web site's pages that the client opens in the browser (under /web/): each
// names the page it stands for and the user whose signed address reached it.

#include <QHttpServerResponse>
#include <QUrl>

class QHttpServerRequest;

namespace server {

QHttpServerResponse WebPage(const QUrl& page, const QHttpServerRequest& request);

}  // namespace server
