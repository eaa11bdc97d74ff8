/*
 * Draws a checked shape with a QPainter in its present coordinates. PaintShape saves the painter's
 * state, turns on anti-aliasing, draws by kind and restores the state, so the pens and brushes set
 * on the way do not reach the caller. Rectangles and strokes become outlined paths, while an arrow
 * is a line plus a filled triangle.
 */
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "platform/imaging/detail/shape_painter.h"

namespace {

// The arrow head: as long as four pens and two more pixels, half as wide.
constexpr double kHeadLengthPens = 4.0, kHeadLengthExtra = 2.0;
constexpr double kHeadHalfWidthShare = 0.5;

QPointF ToPoint(const POINT& p) { return QPointF(p.x, p.y); }

QPen MakePen(const CxPen& pen, Qt::PenCapStyle cap) {
  QPen out(QColor::fromRgba(static_cast<QRgb>(pen.argb)));
  out.setWidthF(pen.width);
  out.setJoinStyle(Qt::RoundJoin);
  out.setCapStyle(cap);
  return out;
}

// From (0, 0) to (100, 0) with a pen of 3, the head is 4 * 3 + 2 = 14 long; the line ends at 93
// and the triangle is (100, 0), (86, 7), (86, -7).
void PaintArrow(QPainter& painter, const CxShape& shape) {
  const QPointF from = ToPoint(shape.points[0]), to = ToPoint(shape.points[1]);
  const double dx = to.x() - from.x(), dy = to.y() - from.y();
  const double length = std::hypot(dx, dy);
  const double head = kHeadLengthPens * shape.pen.width + kHeadLengthExtra;
  // Equal points give no direction and would divide by zero below, so nothing is drawn.
  if (length <= 0) return;
  const double ux = dx / length, uy = dy / length;
  // The line stops inside the head, so that its round end does not show past the head's sides.
  const double shaft = std::max(0.0, length - head / 2);
  painter.setPen(MakePen(shape.pen, Qt::RoundCap));
  painter.drawLine(from, QPointF(from.x() + ux * shaft, from.y() + uy * shaft));
  const QPointF base(to.x() - ux * head, to.y() - uy * head);
  const double half = head * kHeadHalfWidthShare;
  QPolygonF triangle;
  triangle << to << QPointF(base.x() - uy * half, base.y() + ux * half)
           << QPointF(base.x() + uy * half, base.y() - ux * half);
  // Without an outline the head keeps its computed size; a pen would widen it by half its width.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(static_cast<QRgb>(shape.pen.argb)));
  painter.drawPolygon(triangle);
}

}  // namespace

bool CxShapeDrawable(const CxShape& shape) {
  switch (shape.kind) {
    case CxShapeKind::kRectangle:
    case CxShapeKind::kArrow:
      return shape.points.size() == 2;
    case CxShapeKind::kStroke:
      return shape.points.size() >= 2;
  }
  return false;
}

namespace imaging {

void PaintShape(QPainter& painter, const CxShape& shape) {
  if (!CxShapeDrawable(shape)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  switch (shape.kind) {
    case CxShapeKind::kRectangle: {
      const POINT a = shape.points[0], b = shape.points[1];
      QPainterPath path;
      path.moveTo(a.x, a.y);
      path.lineTo(b.x, a.y);
      path.lineTo(b.x, b.y);
      path.lineTo(a.x, b.y);
      // Closing the path gives the starting corner a round join like the other three, instead of
      // two loose line ends.
      path.closeSubpath();
      painter.setPen(MakePen(shape.pen, Qt::FlatCap));
      painter.drawPath(path);
      break;
    }
    case CxShapeKind::kArrow:
      PaintArrow(painter, shape);
      break;
    case CxShapeKind::kStroke: {
      QPainterPath path(ToPoint(shape.points.front()));
      for (std::size_t i = 1; i < shape.points.size(); ++i) path.lineTo(ToPoint(shape.points[i]));
      painter.setPen(MakePen(shape.pen, Qt::RoundCap));
      painter.drawPath(path);
      break;
    }
  }
  painter.restore();
}

}  // namespace imaging
