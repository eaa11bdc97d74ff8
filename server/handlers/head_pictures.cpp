#include "server/handlers/head_pictures.h"

#include "server/transport/file_http_server.h"

#include "platform/imaging/cx_image.h"
#include "server/handlers/session_keys.h"
#include "server/store/database.h"
#include "server/store/file_addresses.h"
#include "server/store/schema_registry.h"
#include "server/transport/http_front.h"
#include "server/transport/multipart.h"

#include <QHttpServer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace server {

namespace {

using Status = QHttpServerResponse::StatusCode;

// The sizes a head is asked in, each bounding its longer side; 0 is the picture as it was uploaded. Each size is kept
// beside it, as a PNG, so that a request for a small head is answered with a small picture.
const QRegularExpression kSizes(QStringLiteral("^(20|40|50|100|0|180)$"));
constexpr int kKeptSizes[] = {20, 40, 50, 100, 180};
constexpr char kWholeSize[] = "0";
constexpr int kUploadOk = 0;
constexpr int kUploadRefused = 1;
constexpr int kUploadNotSignedIn = 2;
constexpr int kUploadFailed = 3;
constexpr qsizetype kMaxHeadBytes = 4 * 1024 * 1024;
// A head is decoded on the loop to make its sizes: larger ones are refused.
constexpr int64_t kMaxHeadPixels = 16'000'000;
constexpr int kDecodeLimitMb = static_cast<int>(kMaxHeadPixels * 8 / (1024 * 1024)) + 1;
constexpr char kHeadPart[] = "SkribCustomerHead";

const SchemaRegistrar kSchema("head_pictures", R"sql(
  CREATE TABLE IF NOT EXISTS head_pictures (
    uin INTEGER PRIMARY KEY,
    content_type TEXT NOT NULL,
    data BLOB NOT NULL);
  CREATE TABLE IF NOT EXISTS head_picture_sizes (
    uin INTEGER NOT NULL,
    size INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY (uin, size));
)sql");

// The picture decoded; none when it is no picture or more pixels than a head may have.
std::optional<CxImage> DecodeHead(const QByteArray& picture) {
  const auto* bytes = reinterpret_cast<const BYTE*>(picture.constData());
  const auto size = static_cast<std::size_t>(picture.size());
  DWORD width = 0, height = 0;
  if (!CxImageFindSize(bytes, size, &width, &height) || static_cast<int64_t>(width) * height > kMaxHeadPixels)
    return std::nullopt;
  CxImage image;
  image.SetDecodeLimit(kDecodeLimitMb);
  if (!image.Decode(bytes, size, kCxFormatUnknown)) return std::nullopt;
  return image;
}

// `whole` with its longer side bounded by `longest`, as a PNG; empty when it cannot be made.
QByteArray SizedHead(const CxImage& whole, int longest) {
  CxImage picture = whole;
  const DWORD w = whole.GetWidth(), h = whole.GetHeight();
  const DWORD side = std::max(w, h);
  if (side > static_cast<DWORD>(longest)) {
    const LONG nw = std::max<LONG>(1, static_cast<LONG>(static_cast<uint64_t>(w) * longest / side));
    const LONG nh = std::max<LONG>(1, static_cast<LONG>(static_cast<uint64_t>(h) * longest / side));
    if (!picture.Resample2(nw, nh)) return {};
  }
  std::vector<BYTE> out;
  if (!picture.Encode(&out, kCxFormatPng)) return {};
  return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
}

// Keeps the sizes of `whole` as those of `uin`'s head, in the caller's transaction; false when the store refuses.
bool KeepSizes(Database& db, uint32_t uin, const CxImage& whole) {
  Statement keep = db.Prepare("INSERT OR REPLACE INTO head_picture_sizes (uin, size, data) VALUES (?1, ?2, ?3)");
  for (const int size : kKeptSizes) {
    const QByteArray sized = SizedHead(whole, size);
    if (sized.isEmpty()) continue;
    keep.Bind(1, uin).Bind(2, size).Bind(3, sized);
    if (!keep.Run()) return false;
    keep.Reset();
  }
  return true;
}

// The head of `uin` at `size`. A head kept before its sizes were has them made on its first request; one that does
// not decode (kept as it came by an older store) is given as it is.
void Head(Database& db, const QString& uin_text, const QString& size, QHttpServerResponder&& responder) {
  bool ok = false;
  const uint32_t uin = uin_text.toUInt(&ok);
  if (!ok || !kSizes.match(size).hasMatch())
    return WriteAnswer(std::move(responder), QHttpServerResponse(Status::NotFound));
  const bool whole = size == QLatin1String(kWholeSize);
  if (!whole) {
    Statement sized = db.Prepare("SELECT data FROM head_picture_sizes WHERE uin = ?1 AND size = ?2");
    sized.Bind(1, uin).Bind(2, size.toInt());
    if (sized.Step()) return WriteAnswer(std::move(responder), QHttpServerResponse("image/png", sized.ColumnBlob(0)));
  }
  // The whole head is read only when the answers' budget has room for it.
  Statement length = db.Prepare("SELECT length(data) FROM head_pictures WHERE uin = ?1");
  length.Bind(1, uin);
  if (!length.Step()) {
    return WriteAnswer(std::move(responder),
                       QHttpServerResponse(length.ok() ? Status::NoContent : Status::InternalServerError));
  }
  if (whole && !AnswerFits(responder, length.ColumnInt(0))) return WriteAnswer(std::move(responder), BusyAnswer());
  Statement find = db.Prepare("SELECT content_type, data FROM head_pictures WHERE uin = ?1");
  find.Bind(1, uin);
  if (!find.Step()) return WriteAnswer(std::move(responder), QHttpServerResponse(Status::InternalServerError));
  const QString type = find.ColumnText(0);
  const QByteArray picture = find.ColumnBlob(1);
  if (!whole) {
    if (const std::optional<CxImage> decoded = DecodeHead(picture)) {
      Transaction t(db);
      if (KeepSizes(db, uin, *decoded)) t.Commit();
      const QByteArray made = SizedHead(*decoded, size.toInt());
      if (!made.isEmpty()) return WriteAnswer(std::move(responder), QHttpServerResponse("image/png", made));
    }
  }
  WriteAnswer(std::move(responder),
              QHttpServerResponse(IsRasterPictureType(type) ? type.toLatin1() : QByteArray("image/png"), picture));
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
  Statement drop = db.Prepare("DELETE FROM head_picture_sizes WHERE uin = ?1");
  drop.Bind(1, uin);
  Statement profile =
      db.Prepare("INSERT INTO profiles (uin, head_url) VALUES (?1, ?2) ON CONFLICT(uin) DO UPDATE SET head_url = ?2");
  profile.Bind(1, uin).Bind(2, HeadPath(uin));
  if (!keep.Run() || !drop.Run() || !profile.Run()) return false;
  const std::optional<CxImage> whole = DecodeHead(picture);
  return (!whole || KeepSizes(db, uin, *whole)) && t.Commit();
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
    if (!DecodeHead(part.data)) {
      DWORD width = 0, height = 0;
      const bool found = CxImageFindSize(reinterpret_cast<const BYTE*>(part.data.constData()),
                                         static_cast<std::size_t>(part.data.size()), &width, &height);
      return Answer(kUploadRefused, found && static_cast<int64_t>(width) * height > kMaxHeadPixels
                                        ? QStringLiteral("The picture is too large.")
                                        : QStringLiteral("This file is no picture."));
    }
    if (!StoreHeadPicture(db, uin, part.data, type)) {
      return Answer(kUploadFailed, QStringLiteral("The head could not be kept."));
    }
    return Answer(kUploadOk, QString(), HeadUrl(port, uin));
  }
  return Answer(kUploadRefused, QStringLiteral("No head in the form."));
}

void AddHeadRoutes(QHttpServer& http, Database& db, const uint16_t* port) {
  http.route("/head/<arg>/pic/<arg>", QHttpServerRequest::Method::Get,
             [&db](const QString& uin, const QString& size, QHttpServerResponder&& responder) {
               Head(db, uin, size, std::move(responder));
             });
  http.route("/head/upload", QHttpServerRequest::Method::Post,
             [&db, port](const QHttpServerRequest& request) { return UploadHead(db, *port, request); });
}

}  // namespace server
