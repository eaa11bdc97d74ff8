#pragma once
// Plain text laid out in lines: wrapped at a width, cut to a number of lines,
// one line with an ellipsis. Shared by the statics, buttons and edits.

#include <QFont>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <vector>

#include "platform/lw/api/export.h"

class QPainter;

namespace lw {

struct TextOptions {
  bool single_line = false;
  bool ellipsis = false;
  int max_lines = 0;  // 0 = no limit
  int align = 0;      // 0 left, 1 centre, 2 right
  bool operator==(const TextOptions&) const = default;
};

/// `text` as it is drawn: control characters other than line breaks and tabs (C0, DEL, C1) and the direction
/// overrides, embeddings and isolates show as the replacement mark U+FFFD, one for one, so that text from others
/// never steers how it is drawn and every position stays where it was.
LW_EXPORT QString PrintableText(const QString& text);

/// The size text takes at a width (-1 = no limit, lines break only at line breaks).
LW_EXPORT QSize MeasureText(const QString& text, const QFont& font, int width, const TextOptions& o,
                            int* lines = nullptr);
/// Draws text into a rectangle, from its top (vertically centred when `vcenter`).
void DrawText(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color,
              const TextOptions& o, bool vcenter);

/// Text that an element draws on every paint, laid out and shaped once: the lines it
/// breaks into at the width it is drawn at, each kept as prepared glyphs, until the
/// text, the font, the width or the options change.
class KeptText {
 public:
  void Draw(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color,
            const TextOptions& o, bool vcenter);

 private:
  struct KeptLine {
    QStaticText glyphs;
    int width = 0;
  };
  QString text_;
  QFont font_;
  TextOptions options_;
  int width_ = -2;
  int line_height_ = 0;
  std::vector<KeptLine> lines_;
};

}  // namespace lw
