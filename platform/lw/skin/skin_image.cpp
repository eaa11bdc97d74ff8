#include "platform/lw/skin/skin_image.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QtMath>
#include <algorithm>

#include "platform/lw/skin/picture_format.h"
#include "platform/lw/skin/skin_files.h"

namespace lw::skin {
namespace {

constexpr char kStretchKey[] = "stretch";
constexpr int kMiddle = 4;                // of the nine parts, row by row
constexpr std::size_t kOwnSizesKept = 4;  // sizes a picture of its own path is kept at

QMargins ReadMargins(const QImage& img) {
  const QStringList parts = img.text(kStretchKey).split(',');
  if (parts.size() != 4) return {};
  return QMargins(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

struct Decoded {
  QImage image;
  QMargins margins;
  std::shared_ptr<const std::array<SkinImage::Lines, 9>> lines;
};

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

void Prepare(const QImage& img, bool stretch, Decoded* out) {
  out->image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (stretch) out->margins = ReadMargins(img);
  if (!out->margins.isNull()) out->lines = FindLines(out->image, out->margins);
}

bool Decode(const QString& file, Decoded* out) {
  // The skin's pictures are PNG files, ".gft" ones whatever their suffix says; another
  // kind of picture put in the skin is still read by its contents.
  const bool stretch = IsStretched(file);
  QFile in(file);
  QImage img = in.open(QIODevice::ReadOnly) ? ReadAs(&in, "png") : QImage();
  if (img.isNull() && (stretch || !img.load(file))) return false;
  Prepare(img, stretch, out);
  return true;
}

// Every row of a list shows the same few pictures of the skin: they are decoded once
// and share their pixels (QImage shares them between copies). A file that is written
// again, seen by its time or size, is read again.
bool DecodeSkinFile(const QString& file, Decoded* out) {
  struct Kept {
    FileStamp stamp;
    Decoded decoded;
  };
  static QMutex lock;
  static QHash<QString, Kept> kept;
  const FileStamp stamp = StampOf(file);
  {
    QMutexLocker hold(&lock);
    const auto it = kept.constFind(file);
    if (it != kept.constEnd() && it->stamp == stamp) {
      *out = it->decoded;
      return true;
    }
  }
  if (!Decode(file, out)) return false;
  QMutexLocker hold(&lock);
  kept.insert(file, Kept{stamp, *out});
  return true;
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

// Pictures given by their own path (heads, thumbnails: downloads) have no end, so they
// are not kept; but the images that show one file at once share it, for as long as the
// file holds the same bytes, and it goes with the last of them. Such a picture is decoded
// when it is drawn, at the size it is drawn at: a head is stored larger than most places
// show it, and many are never drawn at all (rows out of view, pages not shown).
struct SkinImage::OwnFile {
  QByteArray bytes;
  QSize size;  // the picture's own, from its header
  mutable QMutex lock;
  mutable QImage whole;               // decoded at its own size, once asked for
  mutable std::vector<QImage> shown;  // decoded at the sizes it was last drawn at, newest last
  const char* format = nullptr;       // as its first bytes tell; null: read by its contents

  // A reader of the bytes as their format: asked to find it out itself, Qt's reader first loads the library of
  // every image plug-in to ask whether it reads them.
  void Aim(QImageReader& reader) const {
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(format == nullptr);
  }

  // Whether the bytes, read as `as`, have a header and run to their end; their size then from that header.
  bool ReadHeader(const char* as) {
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    format = as;
    QImageReader header(&buffer);
    Aim(header);
    if (!header.canRead() || !LooksWhole(bytes, header.format())) return false;
    size = header.size();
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
    if (whole.isNull()) whole = Decode(QSize());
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

  static std::shared_ptr<const OwnFile> Read(const QString& file) {
    static QMutex lock;
    static QHash<QString, std::weak_ptr<const OwnFile>> reading;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return nullptr;
    auto made = std::make_shared<OwnFile>();
    made->bytes = in.readAll();
    {
      QMutexLocker hold(&lock);
      if (auto kept = reading.value(file).lock(); kept && kept->bytes == made->bytes) return kept;
    }
    // Bytes that only look like the start of a format are still read by their contents.
    const char* told = FormatOf(made->bytes);
    if (!(told && made->ReadHeader(told)) && !made->ReadHeader(nullptr)) return nullptr;
    if (!made->size.isValid() || made->size.isEmpty()) {
      // A format that tells no size before it is decoded.
      made->size = made->Whole().size();
      if (made->size.isEmpty()) return nullptr;
    }
    QMutexLocker hold(&lock);
    reading.removeIf([](const auto& entry) { return entry.value().expired(); });
    reading.insert(file, made);
    return made;
  }
};

bool SkinImage::Load(const QString& reference, qreal device_pixel_ratio) {
  *this = SkinImage();
  Decoded decoded;
  int scale = 1;
  if (QFileInfo(reference).isAbsolute() && QFileInfo(reference).isFile()) {
    if (!IsStretched(reference)) {
      own_file_ = OwnFile::Read(reference);
      return static_cast<bool>(own_file_);
    }
    // A stretched one is decoded whole: its margins and parts come from its pixels.
    QImage img;
    if (!img.load(reference, "PNG")) return false;
    Prepare(img, true, &decoded);
  } else {
    const QString file = ResolveImage(PathOfReference(reference), device_pixel_ratio, &scale);
    if (file.isEmpty() || !DecodeSkinFile(file, &decoded)) return false;
  }
  image_ = std::move(decoded.image);
  margins_ = decoded.margins;
  scale_ = scale;
  lines_ = std::move(decoded.lines);
  return true;
}

void SkinImage::SetImage(const QImage& image) {
  *this = SkinImage();
  image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QSize SkinImage::Size() const { return own_file_ ? own_file_->size : image_.size() / scale_; }

const QImage& SkinImage::Image() const { return own_file_ ? own_file_->Whole() : image_; }

void SkinImage::Draw(QPainter* p, const QRectF& target, qreal opacity) const {
  if (IsNull() || target.isEmpty()) return;
  const qreal old = p->opacity();
  p->setOpacity(old * opacity);
  p->setRenderHint(QPainter::SmoothPixmapTransform);
  if (own_file_) {
    const QSizeF on_device =
        p->worldTransform().mapRect(target).size() * (p->device() ? p->device()->devicePixelRatio() : 1.0);
    const QImage shown =
        own_file_->At(QSize(std::max(1, qCeil(on_device.width())), std::max(1, qCeil(on_device.height()))));
    if (!shown.isNull()) p->drawImage(target, shown);
  } else if (margins_.isNull()) {
    p->drawImage(target, image_);
  } else {
    // Nine parts: corners as they are, edges stretched one way, the middle both ways.
    const qreal s = scale_;
    const QMargins m = margins_;
    const qreal l = std::min<qreal>(m.left() / s, target.width() / 2),
                r = std::min<qreal>(m.right() / s, target.width() / 2);
    const qreal t = std::min<qreal>(m.top() / s, target.height() / 2),
                b = std::min<qreal>(m.bottom() / s, target.height() / 2);
    const qreal xs[] = {0, double(m.left()), double(image_.width() - m.right()), double(image_.width())};
    const qreal ys[] = {0, double(m.top()), double(image_.height() - m.bottom()), double(image_.height())};
    const qreal xd[] = {target.left(), target.left() + l, target.right() - r, target.right()};
    const qreal yd[] = {target.top(), target.top() + t, target.bottom() - b, target.bottom()};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const QRectF src(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
        const QRectF dst(QPointF(xd[col], yd[row]), QPointF(xd[col + 1], yd[row + 1]));
        if (src.isEmpty() || dst.isEmpty()) continue;
        if (!FillPart(p, row * 3 + col, dst)) p->drawImage(dst, image_, src);
      }
    }
  }
  p->setOpacity(old);
}

bool SkinImage::FillPart(QPainter* p, int part, const QRectF& dst) const {
  if (!lines_) return false;
  const Lines& l = (*lines_)[static_cast<std::size_t>(part)];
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
