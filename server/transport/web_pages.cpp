/*
 * Builds the answer to a web page request as one self-contained HTML string. The signer is worked
 * out first from the address's query; then the banner gets its fixed page, and every other path a
 * generic one showing the path and the sign-in state.
 */
#include "server/transport/web_pages.h"

#include "server/handlers/session_keys.h"

#include <QHttpServerRequest>
#include <QUrlQuery>

namespace server {

QHttpServerResponse WebPage(const QUrl& page, const QHttpServerRequest& request, Database& db) {
  const QUrlQuery query(request.url());
  const QString uin = query.queryItemValue(QStringLiteral("uin"));
  bool number = false;
  const uint32_t signer = uin.toUInt(&number);
  // The sign is checked only when `uin` parsed as a number; a missing or malformed one counts as
  // not signed in.
  const bool signed_in = number && CheckWebSign(db, signer, query.queryItemValue(QStringLiteral("t")).toLatin1(),
                                                query.queryItemValue(QStringLiteral("sign")).toLatin1());
  // Everything from the address is text on the page, never markup.
  const QString who =
      signed_in ? QStringLiteral("Signed in as %1").arg(uin.toHtmlEscaped()) : QStringLiteral("Not signed in");
  // The home timeline's web banner tells the client when it has loaded, and hears when the timeline shows.
  if (page.path() == QStringLiteral("banner")) {
    // The script tests `window.lw` before calling it, so the page also loads where that object
    // does not exist.
    const QString banner = QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Skrib banner</title></head>"
        "<body style=\"margin:0;font:13px sans-serif;background:#eef4fb\"><p class=\"banner\">Reading week: "
        "one new book a day</p><p class=\"tab\"></p><script>"
        "function SwitchTap(shown){document.querySelector('.tab').textContent=shown;}"
        "window.addEventListener('load',function(){if(window.lw){lw.GetIMVersion();lw.LoadFinish();}});"
        "</script></body></html>");
    return QHttpServerResponse("text/html; charset=utf-8", banner.toUtf8());
  }
  // Both values go in through one `arg` call, so a "%2" inside the path stays text instead of
  // being filled with the user line.
  const QString html = QStringLiteral(
                           "<!doctype html><html><head><meta charset=\"utf-8\"><title>Skrib</title></head>"
                           "<body><h1>Skrib</h1><p class=\"page\">%1</p><p class=\"user\">%2</p></body></html>")
                           .arg(page.path().toHtmlEscaped(), who);
  return QHttpServerResponse("text/html; charset=utf-8", html.toUtf8());
}

}  // namespace server
