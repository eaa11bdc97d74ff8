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

#include "platform/lw/api/export.h"

class QPainter;

namespace lw::skin {

class LW_EXPORT SkinImage {
 public:
  SkinImage() = default;
  /// Loads the image a reference names ("sysres:Common\Close.png", a file path, ...).
  /// False, with an empty image, when it names no readable image.
  bool Load(const QString& reference, qreal device_pixel_ratio = 1.0);
  /// Takes a picture already in memory (a canvas, a decoded download).
  void SetImage(const QImage& image);

  bool IsNull() const { return image_.isNull() && !file_; }
  /// The size in logical pixels.
  QSize Size() const;
  bool Stretches() const;
  /// The pixels at the picture's own size. A picture read from a file is decoded the first time it is drawn or
  /// this is asked, whole (a picture of its own path is otherwise decoded at the sizes it is drawn at).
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

  struct File;
  // A picture read from a file: its bytes, its header and what was decoded of them, shared with every other image
  // showing the same file. image_ stays empty for it.
  std::shared_ptr<const File> file_;
  QImage image_;  // a picture given in memory
  int scale_ = 1;
};

}  // namespace lw::skin
