/*
 * Draws a shape with the canvas's painter; a canvas that cannot be drawn on gives E_INVALIDARG.
 */
#include <QPainter>

#include "platform/imaging/detail/shape_painter.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/graphics/paintable.h"

namespace Util::LW {

HRESULT DrawShape(ILWCanvas* canvas, const CxShape& shape) {
  return lw::PaintOnCanvas(canvas, [&](QPainter& p) { imaging::PaintShape(p, shape); }) ? S_OK : E_INVALIDARG;
}

}  // namespace Util::LW
