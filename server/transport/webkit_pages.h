#pragma once
// The pages that the client shows inside its web views (under /webkit/): small HTML and
// script files built into the server, the sign-on hop that leads to them, and the data
// they ask for beside them. The names of the cookies each page request brought are
// logged; their values never are.

#include <QByteArray>
#include <QString>

#include "server/export.h"

class QHttpServer;

namespace server {

class Database;

void AddWebKitRoutes(QHttpServer& http, Database& db);

/// The cookie names (not their values) of the last request of `page` ("main.html"), comma-separated.
SERVER_EXPORT QString LastWebKitCookieNames(const QString& page);

}  // namespace server
