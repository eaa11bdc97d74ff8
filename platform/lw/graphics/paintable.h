#pragma once
// Drawing objects that paint into a painter: a frame's background look and the
// canvases both draw them this way.

#include <QRectF>

#include "platform/com/unknown.h"

class QPainter;
class QImage;
struct ILWCanvas;

namespace lw {

class Paintable {
 public:
  virtual void PaintInto(QPainter& p, const QRectF& r, qreal opacity) const = 0;

 protected:
  ~Paintable() = default;
};

/// The paintable behind any interface of a drawing object, or null.
const Paintable* PaintableOf(IUnknown* any);

/// The surface of one of the framework's canvases, or null for another object
/// or a canvas not yet created.
QImage* CanvasSurface(ILWCanvas* canvas);

}  // namespace lw
