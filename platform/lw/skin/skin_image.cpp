#include "platform/lw/skin/skin_image.h"

#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QtEndian>
#include <QtMath>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/lw/skin/picture_format.h"
#include "platform/lw/skin/skin_files.h"

namespace lw::skin {
namespace {

constexpr char kStretchKey[] = "stretch";
constexpr int kMiddle = 4;                // of the nine parts, row by row
constexpr std::size_t kOwnSizesKept = 4;  // sizes a picture of its own path is kept at

QMargins ReadMargins(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 4) return {};
  return QMargins(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

// The colours of `rect`'s lines when each line is of one colour; empty otherwise.
std::vector<QRgb> LineColours(const QImage& img, const QRect& rect, bool rows) {
  std::vector<QRgb> colours;
  if (rect.isEmpty()) return colours;
  const int lines = rows ? rect.height() : rect.width();
  const int length = rows ? rect.width() : rect.height();
  for (int i = 0; i < lines; ++i) {
    const auto at = [&](int along) {  // premultiplied, as the image holds it
      const int x = rows ? rect.left() + along : rect.left() + i, y = rows ? rect.top() + i : rect.top() + along;
      return reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
    };
    const QRgb first = at(0);
    for (int a = 1; a < length; ++a) {
      if (at(a) != first) return {};
    }
    colours.push_back(first);
  }
  return colours;
}

// Which parts of a stretched image are drawn as fills: the middle when it is of one
// colour, the edges when each of their lines is.
std::shared_ptr<const std::array<SkinImage::Lines, 9>> FindLines(const QImage& img, const QMargins& m) {
  auto found = std::make_shared<std::array<SkinImage::Lines, 9>>();
  std::array<SkinImage::Lines, 9>& lines = *found;
  const int xs[] = {0, m.left(), img.width() - m.right(), img.width()};
  const int ys[] = {0, m.top(), img.height() - m.bottom(), img.height()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const bool across = col == 1, down = row == 1;  // the ways the part stretches
      if (!across && !down) continue;                 // a corner keeps its size
      const QRect part(QPoint(xs[col], ys[row]), QPoint(xs[col + 1] - 1, ys[row + 1] - 1));
      SkinImage::Lines& l = lines[row * 3 + col];
      l.rows = across;
      l.colours = LineColours(img, part, across);
      if (across && down && !l.colours.empty()) {
        // The middle: of one colour, or drawn as a picture.
        const QRgb first = l.colours[0];
        const bool one = std::all_of(l.colours.begin(), l.colours.end(), [&](QRgb c) { return c == first; });
        l.colours = one ? std::vector<QRgb>{first} : std::vector<QRgb>{};
      }
    }
  }
  return found;
}

bool IsStretched(const QString& file) { return file.endsWith(".gft", Qt::CaseInsensitive); }

// What a PNG file's chunks tell without decoding it: its size, and a stretched picture's margins from the text it
// holds under the stretch key (one the skin's renderer writes plainly; `told_text` false when such a text may be
// held compressed). False when the chunks do not run whole to the end chunk or a critical one's checksum is wrong,
// as a decoder would refuse the file; as it does, a bad checksum of an ancillary chunk only loses that chunk.
bool ReadPngChunks(const QByteArray& bytes, QSize* size, QMargins* margins, bool* told_text) {
  constexpr qsizetype kSignature = 8, kHead = 8, kFrame = 12;        // length and type, then the checksum
  constexpr std::string_view kKey(kStretchKey, sizeof kStretchKey);  // with its terminating zero
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  *told_text = true;
  for (qsizetype at = kSignature; bytes.size() - at >= kHead;) {
    const quint32 length = qFromBigEndian<quint32>(data + at);
    const uchar* type = data + at + 4;
    const auto is = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
    // The decoder has read the pixels by the end chunk, and does not look at the end's checksum.
    if (at > kSignature && is("IEND")) return size->width() > 0 && size->height() > 0;
    if (length > static_cast<quint64>(bytes.size() - at - kFrame)) return false;
    const char* body = reinterpret_cast<const char*>(type + 4);
    const bool critical = (type[0] & 0x20) == 0;
    const bool sound = crc32(crc32(0, nullptr, 0), type, length + 4) == qFromBigEndian<quint32>(type + 4 + length);
    if (critical && !sound) return false;
    if (at == kSignature) {  // the header comes first
      if (!is("IHDR") || length != 13) return false;
      *size = QSize(qFromBigEndian<qint32>(body), qFromBigEndian<qint32>(body + 4));
    } else if (sound && is("tEXt") && std::string_view(body, length).starts_with(kKey)) {
      *margins = ReadMargins(QString::fromLatin1(body + kKey.size(), length - kKey.size()));
    } else if (is("zTXt") || is("iTXt")) {
      *told_text = false;
    }
    at += kFrame + length;
  }
  return false;
}

// Whether the bytes of a picture, which is decoded only when drawn, run to the end mark of
// their format: a download that broke off keeps a readable header, and would draw nothing
// where its owner shows a stand-in for a picture it cannot load.
bool LooksWhole(const QByteArray& bytes, const QByteArray& format) {
  if (format == "png") return bytes.lastIndexOf(QByteArrayView("IEND")) >= 0;
  if (format == "jpeg" || format == "jpg") return bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2)) > 2;
  return true;
}

}  // namespace

// A picture file's bytes and what was decoded of them. A skin picture is known by its header (its size, a stretched
// one's margins) until it is first drawn or its pixels are asked for: much of what a window's layout loads is drawn
// later or never (states not shown, pages behind others). It is then decoded whole, and its bytes let go.
//
// Pictures given by their own path (heads, thumbnails: downloads) have no end, so they are not kept; but the images
// that show one file at once share it, for as long as the file holds the same bytes, and it goes with the last of
// them. Such a picture is decoded when it is drawn, at the size it is drawn at: a head is stored larger than most
// places show it, and many are never drawn at all (rows out of view, pages not shown).
struct SkinImage::File {
  mutable QByteArray bytes;  // of a picture drawn whole: only until it is decoded
  QSize size;                // the picture's own, from its header
  QMargins margins;          // of a stretched picture, in its own pixels
  bool at_drawn_size = false;
  const char* format = nullptr;  // as its first bytes tell; null: read by its contents
  mutable QMutex lock;
  mutable bool decoded = false;
  mutable QImage whole;                                       // decoded at its own size, once asked for
  mutable std::shared_ptr<const std::array<Lines, 9>> lines;  // of a stretched picture, once decoded
  mutable std::vector<QImage> shown;                          // decoded at the sizes it was last drawn at, newest last

  // A reader of the bytes as their format: asked to find it out itself, Qt's reader first loads the library of
  // every image plug-in to ask whether it reads them.
  void Aim(QImageReader& reader) const {
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(format == nullptr);
  }

  // Whether the bytes, read as `as`, have a header and run to their end; their size then from that header, and a
  // stretched picture's margins from the text it holds before its pixels.
  bool ReadHeader(const char* as, bool stretched) {
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    format = as;
    QImageReader header(&buffer);
    Aim(header);
    if (!header.canRead() || !LooksWhole(bytes, header.format())) return false;
    size = header.size();
    if (stretched) margins = ReadMargins(header.text(kStretchKey));
    return true;
  }

  // The bytes decoded, scaled to `want` unless that is empty.
  QImage Decode(const QSize& want) const {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    Aim(reader);
    if (!want.isEmpty() && reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(want);
    QImage img = reader.read();
    if (img.isNull()) return {};
    if (!want.isEmpty() && img.size() != want) img = img.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }

  const QImage& Whole() const {
    QMutexLocker hold(&lock);
    if (!decoded) {
      decoded = true;
      whole = Decode(QSize());
      if (!margins.isNull() && !whole.isNull()) lines = FindLines(whole, margins);
      if (!at_drawn_size) bytes = QByteArray();
    }
    return whole;
  }

  // The picture as `want` device pixels show it: scaled down once and kept, or whole
  // where it is shown at its own size or larger.
  QImage At(const QSize& want) const {
    if (want.width() >= size.width() || want.height() >= size.height()) return Whole();
    {
      QMutexLocker hold(&lock);
      for (const QImage& img : shown) {
        if (img.size() == want) return img;
      }
    }
    QImage img = Decode(want);
    if (img.isNull()) return img;
    QMutexLocker hold(&lock);
    if (shown.size() >= kOwnSizesKept) shown.erase(shown.begin());
    shown.push_back(img);
    return img;
  }

  // A picture file's bytes with their header looked at; null when they hold no readable picture. A stretched one
  // is a PNG file whatever its suffix says, as are the skin's own; another kind of picture put in the skin is still
  // read by its contents, and decoded at once.
  static std::shared_ptr<File> Of(QByteArray bytes, bool stretched, bool own_path) {
    auto made = std::make_shared<File>();
    made->bytes = std::move(bytes);
    made->at_drawn_size = own_path && !stretched;
    const char* told = FormatOf(made->bytes);
    if (!made->at_drawn_size) {
      bool told_text = true;
      if (told && std::strcmp(told, "png") == 0 &&
          ReadPngChunks(made->bytes, &made->size, &made->margins, &told_text)) {
        made->format = "png";
        if (!stretched) made->margins = QMargins();
        if (stretched && made->margins.isNull() && !told_text && !made->ReadHeader("png", true)) return nullptr;
        return made;
      }
      if (stretched || !made->ReadHeader(nullptr, false)) return nullptr;
      return made->Whole().isNull() ? nullptr : made;
    }
    // Bytes that only look like the start of a format are still read by their contents.
    if (!(told && made->ReadHeader(told, false)) && !made->ReadHeader(nullptr, false)) return nullptr;
    if (!made->size.isValid() || made->size.isEmpty()) {
      // A format that tells no size before it is decoded.
      made->size = made->Whole().size();
      if (made->size.isEmpty()) return nullptr;
    }
    return made;
  }

  static bool ReadFile(const QString& file, QByteArray* bytes) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    *bytes = in.readAll();
    return true;
  }

  // Every row of a list shows the same few pictures of the skin: a file is read once and its pixels shared (QImage
  // shares them between copies). A file that is written again, seen by its time or size, is read again.
  static std::shared_ptr<const File> OfSkin(const QString& file) {
    static QMutex lock;
    static QHash<QString, std::pair<FileStamp, std::shared_ptr<const File>>> kept;
    const FileStamp stamp = StampOf(file);
    {
      QMutexLocker hold(&lock);
      const auto it = kept.constFind(file);
      if (it != kept.constEnd() && it->first == stamp) return it->second;
    }
    QByteArray bytes;
    std::shared_ptr<const File> made =
        ReadFile(file, &bytes) ? Of(std::move(bytes), IsStretched(file), false) : nullptr;
    if (!made) return nullptr;
    QMutexLocker hold(&lock);
    kept.insert(file, {stamp, made});
    return made;
  }

  static std::shared_ptr<const File> OfOwnPath(const QString& file) {
    static QMutex lock;
    static QHash<QString, std::weak_ptr<const File>> reading;
    QByteArray bytes;
    if (!ReadFile(file, &bytes)) return nullptr;
    // A stretched one is decoded whole and not shared.
    if (IsStretched(file)) return Of(std::move(bytes), true, true);
    {
      QMutexLocker hold(&lock);
      if (auto kept = reading.value(file).lock(); kept && kept->bytes == bytes) return kept;
    }
    std::shared_ptr<const File> made = Of(std::move(bytes), false, true);
    if (!made) return nullptr;
    QMutexLocker hold(&lock);
    reading.removeIf([](const auto& entry) { return entry.value().expired(); });
    reading.insert(file, made);
    return made;
  }
};

bool SkinImage::Load(const QString& reference, qreal device_pixel_ratio) {
  *this = SkinImage();
  if (QFileInfo(reference).isAbsolute() && QFileInfo(reference).isFile()) {
    file_ = File::OfOwnPath(reference);
    return static_cast<bool>(file_);
  }
  int scale = 1;
  const QString file = ResolveImage(PathOfReference(reference), device_pixel_ratio, &scale);
  // A file of the user's own that is not there (yet) is no fault of the skin.
  if (file.isEmpty() && !PathOfReference(reference).isEmpty() && !QFileInfo(reference).isAbsolute()) {
    LogMissing(2, QStringLiteral("image \"%1\" is not in the skin").arg(reference));
  }
  if (file.isEmpty() || !(file_ = File::OfSkin(file))) return false;
  scale_ = scale;
  return true;
}

void SkinImage::SetImage(const QImage& image) {
  *this = SkinImage();
  image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool SkinImage::Stretches() const { return file_ && !file_->margins.isNull(); }

QSize SkinImage::Size() const { return (file_ ? file_->size : image_.size()) / scale_; }

const QImage& SkinImage::Image() const { return file_ ? file_->Whole() : image_; }

void SkinImage::Draw(QPainter* p, const QRectF& target, qreal opacity) const {
  if (IsNull() || target.isEmpty()) return;
  const qreal old = p->opacity();
  p->setOpacity(old * opacity);
  p->setRenderHint(QPainter::SmoothPixmapTransform);
  if (file_ && file_->at_drawn_size) {
    const QSizeF on_device =
        p->worldTransform().mapRect(target).size() * (p->device() ? p->device()->devicePixelRatio() : 1.0);
    const QImage shown =
        file_->At(QSize(std::max(1, qCeil(on_device.width())), std::max(1, qCeil(on_device.height()))));
    if (!shown.isNull()) p->drawImage(target, shown);
  } else if (!Stretches()) {
    p->drawImage(target, Image());
  } else if (const QImage& image = Image(); !image.isNull()) {
    // Nine parts: corners as they are, edges stretched one way, the middle both ways.
    const qreal s = scale_;
    const QMargins m = file_->margins;
    const qreal l = std::min<qreal>(m.left() / s, target.width() / 2),
                r = std::min<qreal>(m.right() / s, target.width() / 2);
    const qreal t = std::min<qreal>(m.top() / s, target.height() / 2),
                b = std::min<qreal>(m.bottom() / s, target.height() / 2);
    const qreal xs[] = {0, double(m.left()), double(image.width() - m.right()), double(image.width())};
    const qreal ys[] = {0, double(m.top()), double(image.height() - m.bottom()), double(image.height())};
    const qreal xd[] = {target.left(), target.left() + l, target.right() - r, target.right()};
    const qreal yd[] = {target.top(), target.top() + t, target.bottom() - b, target.bottom()};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const QRectF src(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
        const QRectF dst(QPointF(xd[col], yd[row]), QPointF(xd[col + 1], yd[row + 1]));
        if (src.isEmpty() || dst.isEmpty()) continue;
        if (!FillPart(p, row * 3 + col, dst)) p->drawImage(dst, image, src);
      }
    }
  }
  p->setOpacity(old);
}

bool SkinImage::FillPart(QPainter* p, int part, const QRectF& dst) const {
  if (!file_->lines) return false;
  const Lines& l = (*file_->lines)[static_cast<std::size_t>(part)];
  if (l.colours.empty() || QRectF(dst.toRect()) != dst) return false;
  const auto fill = [&](const QRectF& r, QRgb c) {
    if (qAlpha(c) != 0) p->fillRect(r, QColor::fromRgba(qUnpremultiply(c)));
  };
  if (part == kMiddle) {
    fill(dst, l.colours[0]);
    return true;
  }
  // An edge line by line, where each line of the picture is one line of the target.
  if (scale_ != 1 || (l.rows ? dst.height() : dst.width()) != static_cast<qreal>(l.colours.size())) return false;
  for (std::size_t i = 0; i < l.colours.size(); ++i) {
    const qreal at = static_cast<qreal>(i);
    fill(l.rows ? QRectF(dst.left(), dst.top() + at, dst.width(), 1)
                : QRectF(dst.left() + at, dst.top(), 1, dst.height()),
         l.colours[i]);
  }
  return true;
}
}  // namespace lw::skin
