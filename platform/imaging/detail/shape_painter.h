#pragma once
// The one painting of CxShape, shared by pictures and the framework's canvases.

#include "platform/corekit/export.h"
#include "platform/imaging/cx_shape.h"

class QPainter;

namespace imaging {

/// Paints `shape` with `painter` in its current coordinates; nothing for a shape
/// that is not drawable.
COREKIT_EXPORT void PaintShape(QPainter& painter, const CxShape& shape);

}  // namespace imaging
