#include "server/transport/picture_store.h"

#include "platform/imaging/cx_image.h"
#include "server/handlers/session_keys.h"
#include "server/store/database.h"
#include "server/store/file_addresses.h"
#include "server/store/schema_registry.h"
#include "server/transport/multipart.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace server {

namespace {

using Status = QHttpServerResponse::StatusCode;

constexpr int kRetOk = 0;
constexpr int kRetRefused = 1;
constexpr char kFilePart[] = "SkribImage";
constexpr char kRawSize[] = "";

// Pictures are stored whole; every request for one is counted by its path.
const SchemaRegistrar kSchema("pictures", R"sql(
  CREATE TABLE IF NOT EXISTS pictures (
    id TEXT PRIMARY KEY,
    uin INTEGER NOT NULL,
    name TEXT NOT NULL,
    format INTEGER NOT NULL,
    width INTEGER NOT NULL,
    height INTEGER NOT NULL,
    size INTEGER NOT NULL,
    cmd INTEGER NOT NULL,
    seq INTEGER NOT NULL,
    uploaded_at INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS picture_gets (
    path TEXT PRIMARY KEY,
    count INTEGER NOT NULL);
)sql");

struct SizeRule {
  const char* suffix;
  DWORD longest;  // 0: the picture whole
};
constexpr SizeRule kSizes[] = {{"240", 240}, {"2000", 2000}, {"0", 0}, {"120", 120}, {kRawSize, 0}};

const char* MediaType(DWORD format) {
  switch (format) {
    case kCxFormatJpg:
      return "image/jpeg";
    case kCxFormatPng:
      return "image/png";
    case kCxFormatGif:
      return "image/gif";
    default:
      return "image/bmp";
  }
}

QHttpServerResponse Reply(int code, const QString& message, uint32_t uin, int cmd, uint32_t seq, QJsonArray urls) {
  return QHttpServerResponse(QJsonObject{{"RetCode", code},
                                         {"RetMsg", message},
                                         {"TimeStamp", QDateTime::currentSecsSinceEpoch()},
                                         {"Uin", static_cast<qint64>(uin)},
                                         {"Cmd", cmd},
                                         {"SeqId", static_cast<qint64>(seq)},
                                         {"RetUrl", urls}});
}

}  // namespace

PictureStore::PictureStore(Database& db, QString folder, std::function<uint16_t()> port)
    : db_(db), folder_(std::move(folder)), port_(std::move(port)) {}

void PictureStore::Route(QHttpServer& http) {
  QDir().mkpath(folder_);
  http.route("/mblogpic/upload", QHttpServerRequest::Method::Post,
             [this](const QHttpServerRequest& request) { return Upload(request); });
  http.route("/mblogpic/<arg>/<arg>", QHttpServerRequest::Method::Get,
             [this](const QString& id, const QString& size) { return Download(id, size); });
  http.route("/mblogpic/<arg>", QHttpServerRequest::Method::Get,
             [this](const QString& id) { return Download(id, QString::fromLatin1(kRawSize)); });
}

QHttpServerResponse PictureStore::Upload(const QHttpServerRequest& request) {
  const uint32_t uin = CheckSessionCookie(db_, request.value("Cookie"));
  if (uin == 0) return Reply(kRetRefused, QStringLiteral("not signed in"), 0, 0, 0, {});
  const auto parts = SplitForm(request.body(), FormBoundary(request.value("Content-Type")));
  if (!parts) return QHttpServerResponse(Status::BadRequest);
  const FormPart* file = nullptr;
  int cmd = 0;
  uint32_t seq = 0;
  for (const FormPart& part : *parts) {
    if (part.file_name && part.name == QLatin1String(kFilePart) && !file) file = &part;
    if (!part.file_name && part.name == QLatin1String("Cmd")) cmd = QString::fromUtf8(part.data).toInt();
    if (!part.file_name && part.name == QLatin1String("SeqId")) seq = QString::fromUtf8(part.data).toUInt();
  }
  if (!file) return Reply(kRetRefused, QStringLiteral("no picture in the form"), uin, cmd, seq, {});
  QString why;
  const QString id = Keep(uin, *file->file_name, file->data, cmd, seq, why);
  if (id.isEmpty()) return Reply(kRetRefused, why, uin, cmd, seq, {});
  return Reply(kRetOk, QString(), uin, cmd, seq, QJsonArray{ServedAddress(Address(id), port_())});
}

QString PictureStore::Keep(uint32_t uin, const QString& name, const QByteArray& data, int cmd, uint32_t seq,
                           QString& why) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(data.constData());
  CxImage picture;
  if (!picture.Decode(bytes, static_cast<std::size_t>(data.size()), kCxFormatUnknown)) {
    why = QStringLiteral("not a picture");
    return {};
  }
  if (static_cast<int64_t>(picture.GetWidth()) * picture.GetHeight() > kMaxPicturePixels) {
    why = QStringLiteral("picture too large");
    return {};
  }
  QString id = QUuid::createUuid().toString(QUuid::Id128);
  QDir().mkpath(folder_);
  QSaveFile out(QDir(folder_).filePath(id));
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
    why = QStringLiteral("cannot store the picture");
    return {};
  }
  Statement insert = db_.Prepare(
      "INSERT INTO pictures (id, uin, name, format, width, height, size, cmd, seq, uploaded_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  insert.Bind(1, id).Bind(2, uin).Bind(3, name).Bind(4, picture.GetType());
  insert.Bind(5, picture.GetWidth()).Bind(6, picture.GetHeight()).Bind(7, data.size());
  insert.Bind(8, cmd).Bind(9, seq).Bind(10, QDateTime::currentSecsSinceEpoch());
  if (!insert.Run()) {
    QFile::remove(QDir(folder_).filePath(id));
    why = QStringLiteral("cannot record the picture");
    return {};
  }
  return id;
}

QString PictureStore::Address(const QString& id) { return QStringLiteral("/mblogpic/") + id; }

QHttpServerResponse PictureStore::Download(const QString& id, const QString& size) {
  Statement count = db_.Prepare(
      "INSERT INTO picture_gets (path, count) VALUES (?1, 1) ON CONFLICT(path) DO UPDATE SET count = count + 1");
  count.Bind(1, size.isEmpty() ? id : id + QLatin1Char('/') + size);
  count.Run();

  const SizeRule* rule = nullptr;
  for (const SizeRule& r : kSizes) {
    if (size == QLatin1String(r.suffix)) rule = &r;
  }
  Statement find = db_.Prepare("SELECT format FROM pictures WHERE id = ?1");
  find.Bind(1, id);
  if (!rule || !find.Step()) return QHttpServerResponse(Status::NotFound);
  const DWORD format = static_cast<DWORD>(find.ColumnInt(0));
  QFile file(QDir(folder_).filePath(id));
  if (!file.open(QIODevice::ReadOnly)) return QHttpServerResponse(Status::NotFound);
  const QByteArray whole = file.readAll();
  // A moving picture goes out as it is: scaling would keep only its first frame.
  if (rule->longest == 0 || format == kCxFormatGif) return QHttpServerResponse(MediaType(format), whole);

  CxImage picture;
  if (!picture.Decode(reinterpret_cast<const BYTE*>(whole.constData()), static_cast<std::size_t>(whole.size()),
                      format)) {
    return QHttpServerResponse(Status::InternalServerError);
  }
  const DWORD w = picture.GetWidth(), h = picture.GetHeight();
  const DWORD longest = std::max(w, h);
  if (longest <= rule->longest) return QHttpServerResponse(MediaType(format), whole);
  const LONG nw = std::max<LONG>(1, static_cast<LONG>(static_cast<uint64_t>(w) * rule->longest / longest));
  const LONG nh = std::max<LONG>(1, static_cast<LONG>(static_cast<uint64_t>(h) * rule->longest / longest));
  std::vector<BYTE> scaled;
  if (!picture.Resample2(nw, nh) || !picture.Encode(&scaled, format)) {
    return QHttpServerResponse(Status::InternalServerError);
  }
  return QHttpServerResponse(MediaType(format), QByteArray(reinterpret_cast<const char*>(scaled.data()),
                                                           static_cast<qsizetype>(scaled.size())));
}

}  // namespace server
