#pragma once
// Plain text laid out in lines: wrapped at a width, cut to a number of lines,
// one line with an ellipsis. Shared by the statics, buttons and edits.

#include <QFont>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;

namespace lw {

struct TextOptions {
  bool single_line = false;
  bool ellipsis = false;
  int max_lines = 0;  // 0 = no limit
  int align = 0;      // 0 left, 1 centre, 2 right
};

/// The size text takes at a width (-1 = no limit, lines break only at line breaks).
QSize MeasureText(const QString& text, const QFont& font, int width, const TextOptions& o, int* lines = nullptr);
/// Draws text into a rectangle, from its top (vertically centred when `vcenter`).
void DrawText(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color,
              const TextOptions& o, bool vcenter);

}  // namespace lw
