#include "server/handlers/head_pictures.h"

#include "server/transport/file_http_server.h"

#include "server/handlers/session_keys.h"
#include "server/store/database.h"
#include "server/store/file_addresses.h"
#include "server/store/schema_registry.h"
#include "server/transport/multipart.h"

#include <QHttpServer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace server {

namespace {

using Status = QHttpServerResponse::StatusCode;

// The sizes a head is asked in; every size is served from the one stored picture.
const QRegularExpression kSizes(QStringLiteral("^(20|40|50|100|0|180)$"));
constexpr int kUploadOk = 0;
constexpr int kUploadRefused = 1;
constexpr int kUploadNotSignedIn = 2;
constexpr int kUploadFailed = 3;
constexpr qsizetype kMaxHeadBytes = 4 * 1024 * 1024;
constexpr char kHeadPart[] = "SkribCustomerHead";

const SchemaRegistrar kSchema("head_pictures", R"sql(
  CREATE TABLE IF NOT EXISTS head_pictures (
    uin INTEGER PRIMARY KEY,
    content_type TEXT NOT NULL,
    data BLOB NOT NULL);
)sql");

QHttpServerResponse Head(Database& db, const QString& uin_text, const QString& size) {
  bool ok = false;
  const uint32_t uin = uin_text.toUInt(&ok);
  if (!ok || !kSizes.match(size).hasMatch()) return QHttpServerResponse(Status::NotFound);
  Statement find = db.Prepare("SELECT content_type, data FROM head_pictures WHERE uin = ?1");
  find.Bind(1, uin);
  if (!find.Step()) return QHttpServerResponse(find.ok() ? Status::NoContent : Status::InternalServerError);
  const QString type = find.ColumnText(0);
  return QHttpServerResponse(IsRasterPictureType(type) ? type.toLatin1() : QByteArray("image/png"), find.ColumnBlob(1));
}

QHttpServerResponse Answer(int code, const QString& message, const QString& url = QString()) {
  QJsonArray urls;
  if (!url.isEmpty()) urls.append(url);
  return QHttpServerResponse(QJsonObject{{"RetCode", code}, {"RetMsg", message}, {"RetUrl", urls}});
}

// The picture formats a head may have, by their first bytes.
QString PictureType(const QByteArray& data) {
  if (data.startsWith("\x89PNG\r\n\x1a\n")) return QStringLiteral("image/png");
  if (data.startsWith("\xff\xd8\xff")) return QStringLiteral("image/jpeg");
  if (data.startsWith("GIF87a") || data.startsWith("GIF89a")) return QStringLiteral("image/gif");
  if (data.startsWith("BM")) return QStringLiteral("image/bmp");
  return QString();
}

}  // namespace

// The last segment keeps the client's file names of two users apart, since the size is appended to the name.
QString HeadPath(uint32_t uin) { return QStringLiteral("/head/%1/pic").arg(uin); }

QString HeadUrl(uint16_t port, uint32_t uin) { return ServedAddress(HeadPath(uin), port); }

bool StoreHeadPicture(Database& db, uint32_t uin, const QByteArray& picture, const QString& type) {
  Transaction t(db);
  Statement keep = db.Prepare("INSERT OR REPLACE INTO head_pictures (uin, content_type, data) VALUES (?1, ?2, ?3)");
  keep.Bind(1, uin).Bind(2, type).Bind(3, picture);
  Statement profile =
      db.Prepare("INSERT INTO profiles (uin, head_url) VALUES (?1, ?2) ON CONFLICT(uin) DO UPDATE SET head_url = ?2");
  profile.Bind(1, uin).Bind(2, HeadPath(uin));
  return keep.Run() && profile.Run() && t.Commit();
}

// The own head of the user whose session keys the Cookie header shows, as the form's "SkribCustomerHead" part.
QHttpServerResponse UploadHead(Database& db, uint16_t port, const QHttpServerRequest& request) {
  const uint32_t uin = CheckSessionCookie(db, request.value("Cookie"));
  if (uin == 0) return Answer(kUploadNotSignedIn, QStringLiteral("Please sign in again."));
  const QByteArray body = request.body();
  if (body.size() > kMaxHeadBytes) return Answer(kUploadRefused, QStringLiteral("The picture is too large."));
  const auto parts = SplitForm(body, FormBoundary(request.value("Content-Type")));
  if (!parts) return Answer(kUploadRefused, QStringLiteral("Not a form."));
  for (const FormPart& part : *parts) {
    if (part.name != QLatin1String(kHeadPart) || !part.file_name) continue;
    const QString type = PictureType(part.data);
    if (type.isEmpty()) return Answer(kUploadRefused, QStringLiteral("This file is no picture."));
    if (!StoreHeadPicture(db, uin, part.data, type)) {
      return Answer(kUploadFailed, QStringLiteral("The head could not be kept."));
    }
    return Answer(kUploadOk, QString(), HeadUrl(port, uin));
  }
  return Answer(kUploadRefused, QStringLiteral("No head in the form."));
}

void AddHeadRoutes(QHttpServer& http, Database& db, const uint16_t* port) {
  http.route("/head/<arg>/pic/<arg>", QHttpServerRequest::Method::Get,
             [&db](const QString& uin, const QString& size) { return Head(db, uin, size); });
  http.route("/head/upload", QHttpServerRequest::Method::Post,
             [&db, port](const QHttpServerRequest& request) { return UploadHead(db, *port, request); });
}

}  // namespace server
