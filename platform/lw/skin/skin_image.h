#pragma once
// An image of the skin: a PNG, or a stretchable ".gft" whose margins stay while
// its middle stretches. Loaded at the density of the screen.

#include <QImage>
#include <QMargins>
#include <QRectF>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QPainter;

namespace lw::skin {

class SkinImage {
 public:
  SkinImage() = default;
  /// Loads the image a reference names ("sysres:Common\Close.png", a file path, ...).
  /// False, with an empty image, when it names no readable image.
  bool Load(const QString& reference, qreal device_pixel_ratio = 1.0);
  /// Takes a picture already in memory (a canvas, a decoded download).
  void SetImage(const QImage& image);

  bool IsNull() const { return image_.isNull() && !own_file_; }
  /// The size in logical pixels.
  QSize Size() const;
  bool Stretches() const { return !margins_.isNull(); }
  /// The pixels at the picture's own size (a picture of its own path is decoded whole for this).
  const QImage& Image() const;

  /// Draws into `target`: stretched by the margins for a ".gft", scaled otherwise. A picture
  /// of its own path is decoded here, at the size it takes on the painter's device.
  void Draw(QPainter* p, const QRectF& target, qreal opacity = 1.0) const;

  /// A stretched part of one colour along the way it stretches, as most drawn frames
  /// are: it is filled line by line instead of scaled, which costs a list row's
  /// repaint far less. Empty colours: the part is drawn as a picture.
  struct Lines {
    bool rows = false;          // one colour a row (else a column)
    std::vector<QRgb> colours;  // premultiplied; one colour alone fills the whole part
  };

 private:
  bool FillPart(QPainter* p, int part, const QRectF& dst) const;

  struct OwnFile;
  // A picture of its own path: its bytes and what was decoded of them, shared with every
  // other image showing the same file. image_ stays empty for it.
  std::shared_ptr<const OwnFile> own_file_;
  QImage image_;
  QMargins margins_;  // in pixels of image_
  int scale_ = 1;
  // Of the nine parts of a stretched image, row by row; shared by every copy of one
  // decoded file, and none for an image that does not stretch.
  std::shared_ptr<const std::array<Lines, 9>> lines_;
};

}  // namespace lw::skin
