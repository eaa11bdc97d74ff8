#pragma once
// Drawing objects that paint into a painter: a frame's background look and the
// canvases both draw them this way.

#include <QRect>
#include <QRectF>
#include <functional>

#include "platform/com/object.h"
#include "platform/lw/api/graphics.h"

class QPainter;

namespace lw {

class Paintable {
 public:
  virtual void PaintInto(QPainter& p, const QRectF& r, qreal opacity) const = 0;

 protected:
  ~Paintable() = default;
};

/// The paintable behind any interface of a drawing object, or null.
const Paintable* PaintableOf(IUnknown* any);

/// What the framework's canvases share: the drawing operations, over a painter
/// that the kind of canvas provides.
class CanvasBase : public com::Object<ILWCanvas> {
 public:
  /// Runs `draw` with a painter whose (0, 0) is the canvas's top-left, clipped to
  /// it; false when the canvas cannot be drawn on (not created, or its paint is over).
  virtual bool WithPainter(const std::function<void(QPainter&)>& draw) = 0;

  HRESULT FillRect(const RECT& rect, COLORREF argb) override;
  HRESULT FillRoundRect(const RECT& rect, LONG radius, COLORREF argb) override;
  HRESULT DrawImage(ILWImage* image, const RECT& rect, BYTE alpha) override;
  HRESULT DrawText(std::u16string_view text, const RECT& rect, std::u16string_view font, COLORREF argb,
                   DWORD flags) override;

 protected:
  HRESULT Paint(const std::function<void(QPainter&)>& draw) { return WithPainter(draw) ? S_OK : E_UNEXPECTED; }
};

/// Draws on one of the framework's canvases; false for another object or a canvas
/// that cannot be drawn on now.
bool PaintOnCanvas(ILWCanvas* canvas, const std::function<void(QPainter&)>& draw);

/// A canvas over the window being painted, for an element's own drawing at
/// `rect` (painter coordinates). It draws only until EndPaintCanvas.
ComPtr<ILWCanvas> MakePaintCanvas(QPainter* painter, const QRect& rect);
void EndPaintCanvas(ILWCanvas* canvas);

}  // namespace lw
