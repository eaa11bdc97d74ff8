#pragma once
// Marks drawn over a picture or a canvas: a rectangle, an arrow or a free stroke,
// with one pen. Points are pixels of the surface drawn on.
//
//   CxShape arrow{CxShapeKind::kArrow, CxPen{0xFFFF0000, 3.0f}, {{10, 10}, {80, 40}}};
//   picture.DrawShape(arrow);

#include <vector>

#include "platform/com/types.h"
#include "platform/lw/api/geometry.h"

enum class CxShapeKind : DWORD {
  /// The rectangle between two opposite corners, its corners joined round.
  kRectangle = 1,
  /// A line from the first point to the second, round at its start and ending in
  /// an arrow head that grows with the pen.
  kArrow = 2,
  /// Line segments through every point in order, joined round.
  kStroke = 3,
};

struct CxPen {
  /// 0xAARRGGBB; an alpha of 0 draws nothing.
  DWORD argb = 0;
  float width = 2.0f;
};

struct CxShape {
  CxShapeKind kind = CxShapeKind::kRectangle;
  CxPen pen;
  std::vector<POINT> points;
};

/// Whether the shape has the points its kind needs (two for a rectangle and an
/// arrow, at least two for a stroke).
bool CxShapeDrawable(const CxShape& shape);
