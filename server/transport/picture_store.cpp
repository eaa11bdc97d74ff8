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
#include <QTimer>
#include <QUuid>

namespace server {

namespace {

using Status = QHttpServerResponse::StatusCode;

constexpr int kRetOk = 0;
constexpr int kRetRefused = 1;
constexpr char kFilePart[] = "SkribImage";
constexpr char kRawSize[] = "";

// Pictures are stored whole, each smaller size beside it as "ID.SIZE"; every request for one is counted by its
// path.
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

constexpr PictureStore::SizeRule kSizes[] = {{"240", 240}, {"2000", 2000}, {"0", 0}, {"120", 120}, {kRawSize, 0}};

constexpr int kGetsWriteDelayMs = 1000;

// Room for the largest picture taken at 8 bytes a pixel (16 bits a channel), which the image library's own bound
// would refuse.
constexpr int kDecodeLimitMb = static_cast<int>(kMaxPicturePixels * 8 / (1024 * 1024)) + 1;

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
  const auto size = static_cast<std::size_t>(data.size());
  // The head tells the size: a picture past the bound is refused before its pixels are made.
  DWORD head_width = 0, head_height = 0;
  if (CxImageFindSize(bytes, size, &head_width, &head_height) &&
      static_cast<int64_t>(head_width) * head_height > kMaxPicturePixels) {
    why = QStringLiteral("picture too large");
    return {};
  }
  CxImage picture;
  picture.SetDecodeLimit(kDecodeLimitMb);
  if (!picture.Decode(bytes, size, kCxFormatUnknown)) {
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
  // Each smaller size is made now, once: a download only reads a file.
  if (picture.GetType() != kCxFormatGif) {
    for (const SizeRule& rule : kSizes) {
      if (rule.longest != 0) Scaled(id, rule, picture);
    }
  }
  return id;
}

QByteArray PictureStore::Scaled(const QString& id, const SizeRule& rule, const CxImage& whole) const {
  const DWORD w = whole.GetWidth(), h = whole.GetHeight();
  const DWORD longest = std::max(w, h);
  if (longest <= rule.longest) return {};
  CxImage picture = whole;
  const LONG nw = std::max<LONG>(1, static_cast<LONG>(static_cast<uint64_t>(w) * rule.longest / longest));
  const LONG nh = std::max<LONG>(1, static_cast<LONG>(static_cast<uint64_t>(h) * rule.longest / longest));
  std::vector<BYTE> scaled;
  if (!picture.Resample2(nw, nh) || !picture.Encode(&scaled, whole.GetType())) return {};
  QByteArray bytes(reinterpret_cast<const char*>(scaled.data()), static_cast<qsizetype>(scaled.size()));
  QSaveFile out(ScaledPath(id, rule));
  // One that cannot be kept is made again when asked for.
  if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()) out.commit();
  return bytes;
}

QString PictureStore::ScaledPath(const QString& id, const SizeRule& rule) const {
  return QDir(folder_).filePath(id + QLatin1Char('.') + QLatin1String(rule.suffix));
}

// A write of the store waits for the disk: the gets are written together, a second after the first of them.
void PictureStore::CountGet(const QString& path) {
  if (gets_.empty()) QTimer::singleShot(kGetsWriteDelayMs, &flush_context_, [this] { WriteGets(); });
  ++gets_[path];
}

void PictureStore::WriteGets() {
  std::map<QString, int64_t> gets;
  gets.swap(gets_);
  if (gets.empty()) return;
  Transaction transaction(db_);
  Statement count = db_.Prepare(
      "INSERT INTO picture_gets (path, count) VALUES (?1, ?2) ON CONFLICT(path) DO UPDATE SET count = count + ?2");
  for (const auto& [path, n] : gets) {
    count.Bind(1, path).Bind(2, n);
    count.Run();
    count.Reset();
  }
  transaction.Commit();
}

PictureStore::~PictureStore() { WriteGets(); }

QString PictureStore::Address(const QString& id) { return QStringLiteral("/mblogpic/") + id; }

QHttpServerResponse PictureStore::Download(const QString& id, const QString& size) {
  CountGet(size.isEmpty() ? id : id + QLatin1Char('/') + size);

  const SizeRule* rule = nullptr;
  for (const SizeRule& r : kSizes) {
    if (size == QLatin1String(r.suffix)) rule = &r;
  }
  Statement find = db_.Prepare("SELECT format, width, height FROM pictures WHERE id = ?1");
  find.Bind(1, id);
  if (!rule || !find.Step()) return QHttpServerResponse(Status::NotFound);
  const DWORD format = static_cast<DWORD>(find.ColumnInt(0));
  const int64_t longest = std::max(find.ColumnInt(1), find.ColumnInt(2));
  // A moving picture goes out as it is: scaling would keep only its first frame.
  const bool whole = rule->longest == 0 || format == kCxFormatGif || longest <= rule->longest;
  QFile file(whole ? QDir(folder_).filePath(id) : ScaledPath(id, *rule));
  if (file.open(QIODevice::ReadOnly)) return QHttpServerResponse(MediaType(format), file.readAll());
  if (whole) return QHttpServerResponse(Status::NotFound);

  // A size not made at the upload (a picture kept before sizes were) is made once, now.
  QFile original(QDir(folder_).filePath(id));
  if (!original.open(QIODevice::ReadOnly)) return QHttpServerResponse(Status::NotFound);
  const QByteArray bytes = original.readAll();
  CxImage picture;
  picture.SetDecodeLimit(kDecodeLimitMb);
  if (!picture.Decode(reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
                      format)) {
    return QHttpServerResponse(Status::InternalServerError);
  }
  const QByteArray scaled = Scaled(id, *rule, picture);
  if (scaled.isEmpty()) return QHttpServerResponse(Status::InternalServerError);
  return QHttpServerResponse(MediaType(format), scaled);
}

}  // namespace server
