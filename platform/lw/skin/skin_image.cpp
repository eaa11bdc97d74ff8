#include "platform/lw/skin/skin_image.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPainter>

#include "platform/lw/skin/skin_files.h"

namespace lw::skin {
namespace {

constexpr char kStretchKey[] = "stretch";

QMargins ReadMargins(const QImage& img) {
  const QStringList parts = img.text(kStretchKey).split(',');
  if (parts.size() != 4) return {};
  return QMargins(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

struct Decoded {
  QImage image;
  QMargins margins;
};

bool Decode(const QString& file, Decoded* out) {
  // ".gft" files are PNG whatever their suffix says.
  QImage img;
  const bool stretch = file.endsWith(".gft", Qt::CaseInsensitive);
  if (!img.load(file, stretch ? "PNG" : nullptr)) return false;
  out->image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (stretch) out->margins = ReadMargins(img);
  return true;
}

// Every row of a list shows the same few pictures of the skin: they are decoded once
// and share their pixels (QImage shares them between copies). A file that is written
// again, seen by its time or size, is read again. Pictures given by their own path
// (downloads) are not kept: there is no end to them.
bool DecodeSkinFile(const QString& file, Decoded* out) {
  struct Kept {
    QDateTime modified;
    qint64 size = 0;
    Decoded decoded;
  };
  static QMutex lock;
  static QHash<QString, Kept> kept;
  const QFileInfo info(file);
  const QDateTime modified = info.lastModified();
  const qint64 size = info.size();
  {
    QMutexLocker hold(&lock);
    const auto it = kept.constFind(file);
    if (it != kept.constEnd() && it->modified == modified && it->size == size) {
      *out = it->decoded;
      return true;
    }
  }
  if (!Decode(file, out)) return false;
  QMutexLocker hold(&lock);
  kept.insert(file, Kept{modified, size, *out});
  return true;
}

}  // namespace

bool SkinImage::Load(const QString& reference, qreal device_pixel_ratio) {
  *this = SkinImage();
  Decoded decoded;
  int scale = 1;
  if (QFileInfo(reference).isAbsolute() && QFileInfo(reference).isFile()) {
    if (!Decode(reference, &decoded)) return false;
  } else {
    const QString file = ResolveImage(PathOfReference(reference), device_pixel_ratio, &scale);
    if (file.isEmpty() || !DecodeSkinFile(file, &decoded)) return false;
  }
  image_ = std::move(decoded.image);
  margins_ = decoded.margins;
  scale_ = scale;
  return true;
}

void SkinImage::SetImage(const QImage& image) {
  *this = SkinImage();
  image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QSize SkinImage::Size() const { return image_.size() / scale_; }

void SkinImage::Draw(QPainter* p, const QRectF& target, qreal opacity) const {
  if (image_.isNull() || target.isEmpty()) return;
  const qreal old = p->opacity();
  p->setOpacity(old * opacity);
  p->setRenderHint(QPainter::SmoothPixmapTransform);
  if (margins_.isNull()) {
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
        p->drawImage(dst, image_, src);
      }
    }
  }
  p->setOpacity(old);
}

}  // namespace lw::skin
