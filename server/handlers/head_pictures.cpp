#include "server/handlers/head_pictures.h"

#include "server/store/database.h"
#include "server/store/schema_registry.h"

#include <QHttpServer>
#include <QRegularExpression>

namespace server {

namespace {

using Status = QHttpServerResponse::StatusCode;

// The sizes a head is asked in; every size is served from the one stored picture.
const QRegularExpression kSizes(QStringLiteral("^(20|40|50|100|0|180)$"));
const QRegularExpression kPictureType(QStringLiteral("^image/[A-Za-z0-9.+-]+$"));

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
  return QHttpServerResponse(kPictureType.match(type).hasMatch() ? type.toLatin1() : QByteArray("image/png"),
                             find.ColumnBlob(1));
}

}  // namespace

// The last segment keeps the client's file names of two users apart, since the size is appended to the name.
QString HeadUrl(uint16_t port, uint32_t uin) {
  return QStringLiteral("http://127.0.0.1:%1/head/%2/pic").arg(port).arg(uin);
}

bool StoreHeadPicture(Database& db, uint16_t port, uint32_t uin, const QByteArray& picture, const QString& type) {
  Transaction t(db);
  Statement keep = db.Prepare("INSERT OR REPLACE INTO head_pictures (uin, content_type, data) VALUES (?1, ?2, ?3)");
  keep.Bind(1, uin).Bind(2, type).Bind(3, picture);
  Statement profile =
      db.Prepare("INSERT INTO profiles (uin, head_url) VALUES (?1, ?2) ON CONFLICT(uin) DO UPDATE SET head_url = ?2");
  profile.Bind(1, uin).Bind(2, HeadUrl(port, uin));
  return keep.Run() && profile.Run() && t.Commit();
}

void AddHeadRoutes(QHttpServer& http, Database& db, const uint16_t*) {
  http.route("/head/<arg>/pic/<arg>", QHttpServerRequest::Method::Get,
             [&db](const QString& uin, const QString& size) { return Head(db, uin, size); });
}

}  // namespace server
