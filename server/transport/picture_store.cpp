#include "server/transport/picture_store.h"

#include "platform/imaging/cx_image.h"
#include "server/handlers/session_keys.h"
#include "server/store/database.h"
#include "server/store/file_addresses.h"
#include "server/store/schema_registry.h"
#include "server/transport/background_worker.h"
#include "server/transport/http_front.h"
#include "server/transport/multipart.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponder>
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

QString FilePath(const QString& folder, const QString& id) { return QDir(folder).filePath(id); }

QString ScaledPath(const QString& folder, const QString& id, const PictureStore::SizeRule& rule) {
  return FilePath(folder, id + QLatin1Char('.') + QLatin1String(rule.suffix));
}

// `whole` scaled down to `rule` and kept beside it; empty when it needs no scaling or cannot be scaled.
QByteArray Scaled(const QString& folder, const QString& id, const PictureStore::SizeRule& rule, const CxImage& whole) {
  const DWORD w = whole.GetWidth(), h = whole.GetHeight();
  const DWORD longest = std::max(w, h);
  if (longest <= rule.longest) return {};
  CxImage picture = whole;
  const LONG nw = std::max<LONG>(1, static_cast<LONG>(static_cast<uint64_t>(w) * rule.longest / longest));
  const LONG nh = std::max<LONG>(1, static_cast<LONG>(static_cast<uint64_t>(h) * rule.longest / longest));
  std::vector<BYTE> scaled;
  if (!picture.Resample2(nw, nh) || !picture.Encode(&scaled, whole.GetType())) return {};
  QByteArray bytes(reinterpret_cast<const char*>(scaled.data()), static_cast<qsizetype>(scaled.size()));
  QSaveFile out(ScaledPath(folder, id, rule));
  // One that cannot be kept is made again when asked for.
  if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()) out.commit();
  return bytes;
}

void RemoveFiles(const QString& folder, const QString& id) {
  QFile::remove(FilePath(folder, id));
  for (const PictureStore::SizeRule& rule : kSizes) {
    if (rule.longest != 0) QFile::remove(ScaledPath(folder, id, rule));
  }
}

// The size a download asks for, read from its file; made from the whole picture when no file holds it (a picture
// kept before its sizes were, or one whose size could not be kept). Empty when neither can be read.
QByteArray ReadOrMakeSize(const QString& folder, const QString& id, const PictureStore::SizeRule& rule, DWORD format) {
  QFile made(ScaledPath(folder, id, rule));
  if (made.open(QIODevice::ReadOnly)) return made.readAll();
  QFile original(FilePath(folder, id));
  if (!original.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = original.readAll();
  CxImage picture;
  picture.SetDecodeLimit(kDecodeLimitMb);
  if (!picture.Decode(reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
                      format)) {
    return {};
  }
  return Scaled(folder, id, rule, picture);
}

uint32_t BigEndian32(const BYTE* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 | static_cast<uint32_t>(at[2]) << 8 |
         at[3];
}

// The size a picture's head declares. The decoders refuse to read the head of one whose side is longer than they
// take; a PNG's and a BMP's sides, 32 bits each, are then read from their fields.
bool DeclaredSize(const BYTE* bytes, std::size_t size, DWORD& width, DWORD& height) {
  if (CxImageFindSize(bytes, size, &width, &height)) return true;
  constexpr std::size_t kPngSidesAt = 16;  // the signature, the IHDR chunk's length and type
  constexpr std::size_t kBmpSidesAt = 18;  // the file head, the info head's length
  switch (CxImageFindFormat(bytes, size)) {
    case kCxFormatPng:
      if (size < kPngSidesAt + 8) return false;
      width = BigEndian32(bytes + kPngSidesAt);
      height = BigEndian32(bytes + kPngSidesAt + 4);
      return width > 0 && height > 0;
    case kCxFormatBmp: {
      if (size < kBmpSidesAt + 8) return false;
      auto little = [&](std::size_t at) {
        return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                                    static_cast<uint32_t>(bytes[at + 2]) << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
      };
      // A negative height is a picture stored from its top row down.
      width = static_cast<DWORD>(std::abs(static_cast<int64_t>(little(kBmpSidesAt))));
      height = static_cast<DWORD>(std::abs(static_cast<int64_t>(little(kBmpSidesAt + 4))));
      return width > 0 && height > 0;
    }
    default:
      return false;
  }
}

QHttpServerResponse Reply(int code, const QString& message, uint32_t uin, int cmd, uint32_t seq, QJsonArray urls,
                          Status status = Status::Ok) {
  return QHttpServerResponse(QJsonObject{{"RetCode", code},
                                         {"RetMsg", message},
                                         {"TimeStamp", QDateTime::currentSecsSinceEpoch()},
                                         {"Uin", static_cast<qint64>(uin)},
                                         {"Cmd", cmd},
                                         {"SeqId", static_cast<qint64>(seq)},
                                         {"RetUrl", urls}},
                             status);
}

}  // namespace

// A picture decoded and kept as files, the whole and its sizes, not recorded yet; `id` is empty when it was not kept.
struct KeptFiles {
  QString id;
  QString why;
  DWORD format = kCxFormatUnknown;
  DWORD width = 0;
  DWORD height = 0;
  qsizetype size = 0;

  // Decodes `data`, keeps it whole and makes each smaller size (a moving picture's first frame would be all of
  // it). Touches only the folder: the worker runs it.
  static KeptFiles Make(const QString& folder, const QByteArray& data);
};

KeptFiles KeptFiles::Make(const QString& folder, const QByteArray& data) {
  KeptFiles kept;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(data.constData());
  const auto size = static_cast<std::size_t>(data.size());
  // The head tells the size: a picture past the bound is refused before its pixels are made.
  DWORD head_width = 0, head_height = 0;
  if (DeclaredSize(bytes, size, head_width, head_height) &&
      (static_cast<int64_t>(head_width) * head_height > kMaxPicturePixels ||
       std::max<int64_t>(head_width, head_height) > kMaxPictureSide)) {
    kept.why = QStringLiteral("picture too large");
    return kept;
  }
  CxImage picture;
  picture.SetDecodeLimit(kDecodeLimitMb);
  if (!picture.Decode(bytes, size, kCxFormatUnknown)) {
    kept.why = QStringLiteral("not a picture");
    return kept;
  }
  if (static_cast<int64_t>(picture.GetWidth()) * picture.GetHeight() > kMaxPicturePixels) {
    kept.why = QStringLiteral("picture too large");
    return kept;
  }
  const QString id = QUuid::createUuid().toString(QUuid::Id128);
  QDir().mkpath(folder);
  QSaveFile out(FilePath(folder, id));
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
    kept.why = QStringLiteral("cannot store the picture");
    return kept;
  }
  if (picture.GetType() != kCxFormatGif) {
    for (const PictureStore::SizeRule& rule : kSizes) {
      if (rule.longest != 0) Scaled(folder, id, rule, picture);
    }
  }
  kept.id = id;
  kept.format = picture.GetType();
  kept.width = picture.GetWidth();
  kept.height = picture.GetHeight();
  kept.size = data.size();
  return kept;
}

namespace {

// Writes the counts in one transaction; false when the store did not take them.
bool WriteCounts(Database& db, const std::map<QString, int64_t>& gets) {
  Transaction transaction(db);
  Statement count = db.Prepare(
      "INSERT INTO picture_gets (path, count) VALUES (?1, ?2) ON CONFLICT(path) DO UPDATE SET count = count + ?2");
  for (const auto& [path, n] : gets) {
    count.Bind(1, path).Bind(2, n);
    count.Run();
    count.Reset();
  }
  return count.ok() && transaction.Commit();
}

void AddCounts(std::map<QString, int64_t>& into, const std::map<QString, int64_t>& gets) {
  for (const auto& [path, n] : gets) into[path] += n;
}

}  // namespace

PictureStore::PictureStore(Database& db, QString folder, std::function<uint16_t()> port)
    : db_(db), folder_(std::move(folder)), port_(std::move(port)), worker_(std::make_unique<BackgroundWorker>()) {
  if (!worker_db_.OpenBeside(db_))
    qWarning("pictures: %s; the loop writes the pictures' records", qPrintable(worker_db_.error()));
}

PictureStore::~PictureStore() {
  stopping_ = true;
  FlushGets();
  worker_.reset();
  // Counts the worker could not write are written now, on the store's own connection.
  if (!gets_.empty() && !WriteCounts(db_, gets_)) qWarning("pictures: %zu counts of gets are lost", gets_.size());
}

void PictureStore::Route(QHttpServer& http) {
  QDir().mkpath(folder_);
  http.route("/mblogpic/upload", QHttpServerRequest::Method::Post,
             [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
               Upload(request, std::move(responder));
             });
  http.route("/mblogpic/<arg>/<arg>", QHttpServerRequest::Method::Get,
             [this](const QString& id, const QString& size, QHttpServerResponder&& responder) {
               Download(id, size, std::move(responder));
             });
  http.route("/mblogpic/<arg>", QHttpServerRequest::Method::Get,
             [this](const QString& id, QHttpServerResponder&& responder) {
               Download(id, QString::fromLatin1(kRawSize), std::move(responder));
             });
}

void PictureStore::Upload(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
  const uint32_t uin = CheckSessionCookie(db_, request.value("Cookie"));
  if (uin == 0)
    return WriteAnswer(std::move(responder), Reply(kRetRefused, QStringLiteral("not signed in"), 0, 0, 0, {}));
  const auto parts = SplitForm(request.body(), FormBoundary(request.value("Content-Type")));
  if (!parts) return WriteAnswer(std::move(responder), QHttpServerResponse(Status::BadRequest));
  const FormPart* file = nullptr;
  int cmd = 0;
  uint32_t seq = 0;
  for (const FormPart& part : *parts) {
    if (part.file_name && part.name == QLatin1String(kFilePart) && !file) file = &part;
    if (!part.file_name && part.name == QLatin1String("Cmd")) cmd = QString::fromUtf8(part.data).toInt();
    if (!part.file_name && part.name == QLatin1String("SeqId")) seq = QString::fromUtf8(part.data).toUInt();
  }
  if (!file) {
    return WriteAnswer(std::move(responder),
                       Reply(kRetRefused, QStringLiteral("no picture in the form"), uin, cmd, seq, {}));
  }
  if (file->file_name_unreadable) {
    return WriteAnswer(std::move(responder),
                       Reply(kRetRefused, QStringLiteral("the file name is not valid UTF-8"), uin, cmd, seq, {}));
  }
  const qsizetype bytes = file->data.size();
  if (bytes > kWaitingUploadBytes - waiting_bytes_) {
    return WriteAnswer(std::move(responder), Reply(kRetRefused, QStringLiteral("too many pictures are being kept"), uin,
                                                   cmd, seq, {}, Status::ServiceUnavailable));
  }
  waiting_bytes_ += bytes;
  auto answer = std::make_shared<HeldAnswer>(std::move(responder));
  // The worker records the picture too, on its own connection: a write of the store waits for the disk.
  Database* recorder = worker_db_.is_open() ? &worker_db_ : nullptr;
  worker_->Post([this, answer, uin, cmd, seq, bytes, recorder, name = *file->file_name, data = file->data,
                 folder = folder_]() -> std::function<void()> {
    // A server that stops keeps the upload it is making, not those behind it: its host waits a few seconds only.
    if (stopping_.load()) {
      return [this, answer, uin, cmd, seq, bytes] {
        waiting_bytes_ -= bytes;
        answer->Give(Reply(kRetRefused, QStringLiteral("the server is stopping"), uin, cmd, seq, {},
                           Status::ServiceUnavailable));
      };
    }
    KeptFiles kept = KeptFiles::Make(folder, data);
    if (!kept.id.isEmpty() && recorder && !Record(*recorder, folder, uin, name, kept, cmd, seq)) kept.id.clear();
    return [this, answer, uin, cmd, seq, bytes, name, kept, recorder]() mutable {
      waiting_bytes_ -= bytes;
      if (!kept.id.isEmpty() && !recorder && !Record(db_, folder_, uin, name, kept, cmd, seq)) kept.id.clear();
      if (kept.id.isEmpty()) return answer->Give(Reply(kRetRefused, kept.why, uin, cmd, seq, {}));
      answer->Give(Reply(kRetOk, QString(), uin, cmd, seq, QJsonArray{ServedAddress(Address(kept.id), port_())}));
    };
  });
}

QString PictureStore::Keep(uint32_t uin, const QString& name, const QByteArray& data, int cmd, uint32_t seq,
                           QString& why) {
  KeptFiles kept = KeptFiles::Make(folder_, data);
  if (!kept.id.isEmpty() && !Record(db_, folder_, uin, name, kept, cmd, seq)) kept.id.clear();
  why = kept.why;
  return kept.id;
}

bool PictureStore::Record(Database& db, const QString& folder, uint32_t uin, const QString& name, KeptFiles& kept,
                          int cmd, uint32_t seq) {
  Statement insert = db.Prepare(
      "INSERT INTO pictures (id, uin, name, format, width, height, size, cmd, seq, uploaded_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  insert.Bind(1, kept.id).Bind(2, uin).Bind(3, name).Bind(4, kept.format);
  insert.Bind(5, kept.width).Bind(6, kept.height).Bind(7, kept.size);
  insert.Bind(8, cmd).Bind(9, seq).Bind(10, QDateTime::currentSecsSinceEpoch());
  if (insert.Run()) return true;
  RemoveFiles(folder, kept.id);
  kept.why = QStringLiteral("cannot record the picture");
  return false;
}

// A write of the store waits for the disk: the gets are written together, a second after the first of them, by
// the worker.
void PictureStore::CountGet(const QString& path) {
  if (gets_.empty()) QTimer::singleShot(kGetsWriteDelayMs, &flush_context_, [this] { FlushGets(); });
  ++gets_[path];
}

void PictureStore::FlushGets() {
  if (gets_.empty()) return;
  auto gets = std::make_shared<std::map<QString, int64_t>>();
  gets->swap(gets_);
  // Counts that could not be written are kept for the next write.
  auto keep = [this, gets] {
    if (gets_.empty()) QTimer::singleShot(kGetsWriteDelayMs, &flush_context_, [this] { FlushGets(); });
    AddCounts(gets_, *gets);
  };
  if (!worker_db_.is_open()) {
    // A store in memory has no second connection: the loop writes.
    if (!WriteCounts(db_, *gets)) keep();
    return;
  }
  worker_->Post([this, gets, keep]() -> std::function<void()> {
    if (WriteCounts(worker_db_, *gets)) return nullptr;
    return keep;
  });
}

void PictureStore::WriteGets() {
  FlushGets();
  worker_->Wait();
}

QString PictureStore::Address(const QString& id) { return QStringLiteral("/mblogpic/") + id; }

void PictureStore::Download(const QString& id, const QString& size, QHttpServerResponder&& responder) {
  CountGet(size.isEmpty() ? id : id + QLatin1Char('/') + size);

  const SizeRule* rule = nullptr;
  for (const SizeRule& r : kSizes) {
    if (size == QLatin1String(r.suffix)) rule = &r;
  }
  Statement find = db_.Prepare("SELECT format, width, height FROM pictures WHERE id = ?1");
  find.Bind(1, id);
  if (!rule || !find.Step()) return WriteAnswer(std::move(responder), QHttpServerResponse(Status::NotFound));
  const DWORD format = static_cast<DWORD>(find.ColumnInt(0));
  const int64_t longest = std::max(find.ColumnInt(1), find.ColumnInt(2));
  // A moving picture goes out as it is: scaling would keep only its first frame.
  const bool whole = rule->longest == 0 || format == kCxFormatGif || longest <= rule->longest;
  // The file goes out as the peer takes it, never whole in memory.
  const QString path = whole ? FilePath(folder_, id) : ScaledPath(folder_, id, *rule);
  if (whole || QFile::exists(path)) return StreamFile(std::move(responder), path, MediaType(format));

  // A size not made at the upload (a picture kept before sizes were) is made once, by the worker.
  auto answer = std::make_shared<HeldAnswer>(std::move(responder));
  worker_->Post([answer, id, rule, format, folder = folder_]() -> std::function<void()> {
    const QByteArray scaled = ReadOrMakeSize(folder, id, *rule, format);
    return [answer, scaled, format] {
      if (scaled.isEmpty()) return answer->Give(QHttpServerResponse(Status::InternalServerError));
      answer->Give(QHttpServerResponse(MediaType(format), scaled));
    };
  });
}

}  // namespace server
