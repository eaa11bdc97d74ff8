/*
 * Serves the file port: Listen sets up the routes and puts an HttpFront before them, which runs
 * CheckHead on each request head before the body is taken in. An upload then passes through
 * Upload, which stores the bytes in the folder under a new id and records the rest in the files
 * table. Download goes the other way, from the row to the file, and lets the bytes decide which
 * type is sent. The port is known only once Listen has succeeded, and the origin check and the
 * addresses given out depend on it.
 */
#include "server/transport/file_http_server.h"
#include "server/transport/music_files.h"

#include "platform/imaging/cx_image.h"
#include "platform/os/owner_only.h"
#include "server/handlers/head_pictures.h"
#include "server/handlers/session_keys.h"
#include "server/store/database.h"
#include "server/store/file_addresses.h"
#include "server/store/schema_registry.h"
#include "server/transport/http_front.h"
#include "server/transport/multipart.h"
#include "server/transport/picture_store.h"
#include "server/transport/web_pages.h"
#include "server/transport/webkit_pages.h"

#include <QDateTime>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace server {

namespace {

using Status = QHttpServerResponse::StatusCode;

constexpr int kUploadOk = 0;
constexpr int kUploadFailed = 1;
constexpr char kFallbackType[] = "application/octet-stream";

// The bytes themselves lie in the folder under `id`. `name` and `content_type` are what the
// uploader declared, and `uploaded_at` is in seconds since 1970.
const SchemaRegistrar kSchema("files", R"sql(
  CREATE TABLE IF NOT EXISTS files (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    content_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    uin INTEGER NOT NULL,
    uploaded_at INTEGER NOT NULL);
)sql");

QHttpServerResponse Failure(const QString& why, Status status) {
  return QHttpServerResponse(QJsonObject{{"result", kUploadFailed}, {"error", why}}, status);
}

// The raster picture type that the first bytes show; empty when they show none.
QByteArray PictureTypeOf(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const BYTE*>(bytes.constData());
  switch (CxImageFindFormat(data, static_cast<std::size_t>(bytes.size()))) {
    case kCxFormatPng:
      return "image/png";
    case kCxFormatJpg:
      return "image/jpeg";
    case kCxFormatGif:
      return "image/gif";
    case kCxFormatBmp:
      return "image/bmp";
    default:
      break;
  }
  // WebP is told by hand: "RIFF" in bytes 0 to 3, a length in 4 to 7 that is not looked at, and
  // "WEBP" in 8 to 11, hence at least 12 bytes.
  constexpr qsizetype kWebpHead = 12;
  if (bytes.size() >= kWebpHead && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return "image/webp";
  return {};
}

// Only raster pictures are served as themselves, and only when the bytes are one, whatever type the uploader
// declared; anything else (markup, scripts, vector pictures that may carry them, sounds, films) goes out as plain
// bytes.
QByteArray ServedType(const QString& stored, const QByteArray& bytes) {
  // The declared type and the bytes must both say picture. Markup stored as image/png goes out as
  // plain bytes, and so does a PNG stored as text/html; a JPEG stored as image/png goes out as
  // image/jpeg, because the bytes name the type.
  const QByteArray found = IsRasterPictureType(stored) ? PictureTypeOf(bytes) : QByteArray();
  return found.isEmpty() ? QByteArray(kFallbackType) : found;
}

}  // namespace

bool IsRasterPictureType(const QString& type) {
  // The match is on the whole type and on its case: image/PNG, or image/png with a parameter after
  // it, does not count.
  static const QRegularExpression raster(QStringLiteral("^image/(png|jpeg|gif|bmp|webp)$"));
  return raster.match(type).hasMatch();
}

// The picture store gets a function for the port, not its value, because `port_` is still 0 here
// and is set in Listen.
FileHttpServer::FileHttpServer(Database& db, QString folder)
    : db_(db),
      folder_(std::move(folder)),
      pictures_(std::make_unique<PictureStore>(db_, QDir(folder_).filePath(QStringLiteral("pictures")),
                                               [this] { return port_; })) {}

// Defined here, where QHttpServer and PictureStore are complete types; the header only declares
// them, and unique_ptr needs the whole type to delete it.
FileHttpServer::~FileHttpServer() = default;

bool FileHttpServer::Listen(uint16_t port, QString& error) {
  if (!QDir().mkpath(folder_)) {
    error = QStringLiteral("cannot make the file folder %1").arg(folder_);
    return false;
  }
  // Picture and file ids are file names: nobody else may list the folder, nor read what an earlier run left in it.
  os::MakeOwnerOnly(QFile::encodeName(folder_).toStdString());
  http_ = std::make_unique<QHttpServer>();
  http_->route("/upload", QHttpServerRequest::Method::Post,
               [this](const QHttpServerRequest& request) { return Upload(request); });
  http_->route("/files/<arg>", QHttpServerRequest::Method::Get,
               [this](const QString& id, QHttpServerResponder&& responder) { Download(id, std::move(responder)); });
  pictures_->Route(*http_);
  http_->route("/web/<arg>", QHttpServerRequest::Method::Get,
               [this](const QUrl& page, const QHttpServerRequest& request) { return WebPage(page, request, db_); });
  AddHeadRoutes(*http_, db_, &port_);
  AddWebKitRoutes(*http_, db_);
  AddMusicRoutes(*http_);
  // No browser guesses another type than the one given.
  http_->afterRequest([](QHttpServerResponse&& response, const QHttpServerRequest&) {
    // This covers answers that handlers return. Those written through a responder, as Download's
    // are, get the same header in WriteAnswer and StreamFile.
    response.setHeader("X-Content-Type-Options", "nosniff");
    return std::move(response);
  });
  // The front stays in its own pointer until it listens, so a failed listen destroys it on return,
  // and `http_` is dropped with its routes.
  auto front = std::make_unique<HttpFront>([this](RequestHead& head) { return CheckHead(head); });
  if (!front->listen(QHostAddress::LocalHost, port)) {
    error = QStringLiteral("cannot listen for files on port %1").arg(port);
    http_.reset();
    return false;
  }
  // Read back from the front, since port 0 lets the system choose, and read before the front is
  // handed over.
  port_ = front->serverPort();
  http_->bind(front.release());  // the library owns the servers it listens through
  return true;
}

// Returns nothing when the request may go on. The size is checked first, so an oversized upload is
// refused without a look at the database: a POST of exactly 16777216 bytes passes, one byte more
// gets 413.
std::optional<FrontRefusal> FileHttpServer::CheckHead(RequestHead& head) const {
  const bool upload = head.method == "POST";
  if (head.body_bytes > (upload ? kMaxUploadBytes : kMaxPlainBodyBytes)) {
    return FrontRefusal{413, "Payload Too Large", upload ? "upload too large" : "a body too large"};
  }
  if (!upload) return std::nullopt;
  // A page of another site may not make the user's browser upload in the user's name.
  // One that names two could be read as either.
  const QByteArray origin = head.Field("origin");
  const QByteArray own = ":" + QByteArray::number(port_);
  const auto origins =
      std::count_if(head.fields.begin(), head.fields.end(),
                    [](const QPair<QByteArray, QByteArray>& field) { return field.first == "origin"; });
  if (origins > 1 || (!origin.isEmpty() && origin != "http://127.0.0.1" + own && origin != "http://localhost" + own)) {
    return FrontRefusal{403, "Forbidden", "uploads are taken from this server's own pages only"};
  }
  // Besides admitting the upload, the account tells the front whose share of the body budget to
  // charge.
  head.account = CheckSessionCookie(db_, head.Field("cookie"));
  if (head.account == 0) return FrontRefusal{403, "Forbidden", "not signed in"};
  return std::nullopt;
}

QHttpServerResponse FileHttpServer::Upload(const QHttpServerRequest& request) {
  // The front let only signed-in uploads through; the file is the session's user's.
  const uint32_t uin = CheckSessionCookie(db_, request.value("Cookie"));
  if (uin == 0) return Failure(QStringLiteral("not signed in"), Status::Forbidden);
  const QByteArray body = request.body();
  if (body.size() > kMaxUploadBytes) return Failure(QStringLiteral("upload too large"), Status::PayloadTooLarge);
  const auto parts = SplitForm(body, FormBoundary(request.value("Content-Type")));
  if (!parts) return Failure(QStringLiteral("not a multipart form"), Status::BadRequest);
  // Points into `parts`, which must outlive it. The first part with a file name is taken; other
  // parts are ignored.
  const FormPart* file = nullptr;
  for (const FormPart& part : *parts) {
    if (part.file_name && !file) file = &part;
  }
  if (!file) return Failure(QStringLiteral("no file in the form"), Status::BadRequest);
  if (file->file_name_unreadable)
    return Failure(QStringLiteral("the file name is not valid UTF-8"), Status::BadRequest);

  // The Id128 form is 32 hex digits without braces or dashes, so it serves both as the file name
  // and as the last piece of the download path.
  const QString id = QUuid::createUuid().toString(QUuid::Id128);
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // nothing under the id.
  QSaveFile out(QDir(folder_).filePath(id));
  if (!out.open(QIODevice::WriteOnly) || out.write(file->data) != file->data.size() || !out.commit())
    return Failure(QStringLiteral("cannot store the file"), Status::InternalServerError);
  // Stored as declared, without a check; ServedType weighs it against the bytes at download.
  const QString type = file->content_type.isEmpty() ? QString(kFallbackType) : QString::fromUtf8(file->content_type);
  Statement insert =
      db_.Prepare("INSERT INTO files (id, name, content_type, size, uin, uploaded_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  insert.Bind(1, id).Bind(2, *file->file_name).Bind(3, type).Bind(4, file->data.size()).Bind(5, uin);
  insert.Bind(6, QDateTime::currentSecsSinceEpoch());
  // The row comes after the file, so no row is made for bytes that were not stored. If the insert
  // fails, the file is removed, as no download could find it without its row.
  if (!insert.Run()) {
    QFile::remove(QDir(folder_).filePath(id));
    return Failure(QStringLiteral("cannot record the file"), Status::InternalServerError);
  }
  const QString path = QStringLiteral("/files/") + id;
  return QHttpServerResponse(QJsonObject{{"result", kUploadOk},
                                         {"id", id},
                                         {"path", path},
                                         {"url", ServedAddress(path, port_)},
                                         {"name", *file->file_name},
                                         {"size", static_cast<qint64>(file->data.size())}});
}

// The id from the address becomes a path only after a row with exactly that id is found; anything
// else gets 404. A row whose file cannot be opened gets 404 too.
void FileHttpServer::Download(const QString& id, QHttpServerResponder&& responder) {
  Statement find = db_.Prepare("SELECT content_type FROM files WHERE id = ?1");
  find.Bind(1, id);
  if (!find.Step()) return WriteAnswer(std::move(responder), QHttpServerResponse(Status::NotFound));
  const QString stored = find.ColumnText(0);
  const QString path = QDir(folder_).filePath(id);
  // Its first bytes tell the type; the file goes out as the peer takes it.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return WriteAnswer(std::move(responder), QHttpServerResponse(Status::NotFound));
  // Enough for the longest check made in PictureTypeOf itself, the 12 bytes of a WebP head.
  // StreamFile opens the path anew, so what is read here is not missing from the answer.
  constexpr qint64 kTypeBytes = 16;
  StreamFile(std::move(responder), path, ServedType(stored, file.read(kTypeBytes)));
}

}  // namespace server
