/*
 * Serves the web-view pages from Qt resources, a redirect that leads to them and a JSON list of
 * recent messages. A static page request also records which cookie names came with it, in a map
 * shared by the whole process and guarded by a mutex; LastWebKitCookieNames reads that map back.
 */
#include "server/transport/webkit_pages.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkCookie>
#include <QUrlQuery>
#include <map>

#include "server/store/database.h"

namespace server {
namespace {

constexpr int kLatestMessages = 10;

// Held around every use of the map from SeenCookies, both the write in NoteCookies and the lookup
// in LastWebKitCookieNames.
QMutex g_cookies_lock;
std::map<QString, QString>& SeenCookies() {
  static std::map<QString, QString> seen;
  return seen;
}

QByteArray ContentType(const QString& file) {
  if (file.endsWith(u".html")) return "text/html; charset=utf-8";
  if (file.endsWith(u".js")) return "text/javascript; charset=utf-8";
  if (file.endsWith(u".css")) return "text/css; charset=utf-8";
  return "application/octet-stream";
}

void NoteCookies(const QString& page, const QHttpServerRequest& request) {
  QStringList names;
  // A request puts its cookies on one line, while parseCookies expects one per line and takes what
  // follows a semicolon as attributes. "a=1; b=2" is therefore split into two lines and gives
  // "a,b"; unsplit, b would be lost.
  for (const QNetworkCookie& c : QNetworkCookie::parseCookies(request.value("Cookie").replace("; ", "\n")))
    names << QString::fromUtf8(c.name());
  const QString list = names.join(u',');
  {
    QMutexLocker lock(&g_cookies_lock);
    SeenCookies()[page] = list;
  }
  qInfo("server: web-view page %s with cookies: %s", qPrintable(page),
        qPrintable(list.isEmpty() ? QStringLiteral("none") : list));
}

QHttpServerResponse StaticPage(const QString& name, const QHttpServerRequest& request) {
  // Only the files built in: a name is a key of the resource list, never a path.
  QFile file(QStringLiteral(":/webkit/") + name);
  if (name.contains(u'/') || name.contains(u'\\') || !file.open(QIODevice::ReadOnly))
    return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
  // Noted only after the file has opened, so names that match no resource add no entries to the
  // map.
  NoteCookies(name, request);
  QHttpServerResponse response(ContentType(name), file.readAll());
  // The pages are the user's: each showing asks again.
  response.setHeader("Cache-Control", "no-store");
  return response;
}

// The sign-on hop: the address signed by the host leads on to the page it names.
QHttpServerResponse Hop(const QHttpServerRequest& request) {
  const QUrlQuery query(request.url());
  // The query only chooses between two fixed names; a missing or unknown value leads to main.html,
  // so the redirect stays under /webkit/.
  const QString to = query.queryItemValue(QStringLiteral("to")) == u"welcome" ? QStringLiteral("welcome.html")
                                                                              : QStringLiteral("main.html");
  QHttpServerResponse response(QHttpServerResponder::StatusCode::Found);
  response.setHeader("Location", QByteArray("/webkit/") + to.toUtf8());
  return response;
}

QHttpServerResponse LatestMessages(Database& db) {
  // The left join keeps messages whose sender has no account row, with empty text for nick and
  // account. The id settles the order of messages with equal times.
  Statement rows = db.Prepare(
      "SELECT m.id, m.sender_uin, COALESCE(a.nick, ''), m.text, COALESCE(a.account_id, '') FROM messages m LEFT JOIN "
      "accounts a "
      "ON a.uin = m.sender_uin WHERE m.type IN (1, 2) AND m.receiver_uin = 0 ORDER BY m.time DESC, m.id DESC "
      "LIMIT ?1");
  rows.Bind(1, kLatestMessages);
  QJsonArray list;
  while (rows.Step()) {
    // Ids travel as decimal text, as page script passes them back.
    list.append(QJsonObject{{QStringLiteral("id"), QString::number(rows.ColumnInt(0))},
                            {QStringLiteral("uin"), static_cast<qint64>(rows.ColumnInt(1))},
                            {QStringLiteral("nick"), rows.ColumnText(2)},
                            {QStringLiteral("account"), rows.ColumnText(4)},
                            {QStringLiteral("text"), rows.ColumnText(3)}});
  }
  return QHttpServerResponse("application/json", QJsonDocument(list).toJson(QJsonDocument::Compact));
}

}  // namespace

void AddWebKitRoutes(QHttpServer& http, Database& db) {
  // The fixed address comes before the pattern below, which "/webkit/hop" would fit too. The
  // handlers keep a reference to `db`, so it must outlive their use.
  http.route("/webkit/hop", QHttpServerRequest::Method::Get, [](const QHttpServerRequest& r) { return Hop(r); });
  http.route("/webkit/data/messages.json", QHttpServerRequest::Method::Get, [&db] { return LatestMessages(db); });
  http.route("/webkit/<arg>", QHttpServerRequest::Method::Get,
             [](const QString& name, const QHttpServerRequest& r) { return StaticPage(name, r); });
}

// Empty both for a page not yet served and for one whose last request brought no cookies.
QString LastWebKitCookieNames(const QString& page) {
  QMutexLocker lock(&g_cookies_lock);
  auto it = SeenCookies().find(page);
  return it == SeenCookies().end() ? QString() : it->second;
}

}  // namespace server
