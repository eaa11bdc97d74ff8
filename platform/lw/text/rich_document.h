#pragma once
// Wrapped text made of runs and nodes: the engine behind the rich static.
//
// Runs are plain text with a colour, a font and a cursor; "link" nodes are runs
// that answer the pointer; "image" nodes are pictures that stand in the line like
// one character. Everything is plain text: nothing is read as markup.
//
// Only the documents used last hold their laid-out text (a long list shows a few of
// its rows at a time); the others keep what their last layout answered and lay their
// text out again when they are drawn or hit, or laid out at another width.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextDocument>
#include <list>
#include <memory>
#include <vector>

#include "platform/lw/api/export.h"

class QPainter;

namespace lw::text {

struct RichPiece {
  enum class Kind { kText, kLink, kImage };
  Kind kind = Kind::kText;
  QString text;     // the run's text, a link's content
  QString label;    // names a node in its events
  QString toolTip;  // shown while the pointer rests on the node
  QString cursor;   // "hand", "arrow" or empty for the element's own
  QFont font;
  QColor color;
  QColor hoverColor;  // invalid: same as color
  bool underline = false;
  bool hoverUnderline = false;
  QImage image;      // image nodes, at the size they show in logical pixels * ratio
  QSizeF imageSize;  // logical size of an image node
};

class LW_EXPORT RichDocument {
 public:
  RichDocument();
  ~RichDocument();
  RichDocument(const RichDocument&) = delete;
  RichDocument& operator=(const RichDocument&) = delete;

  void Clear();
  /// Appends a piece; returns its index.
  int Append(const RichPiece& piece);
  int Count() const { return static_cast<int>(pieces_.size()); }
  const RichPiece& Piece(int index) const { return pieces_[static_cast<size_t>(index)]; }

  /// At most this many rows show, the last one ending in an ellipsis when text
  /// was left out; 0 = no limit.
  void SetMaxRows(int rows);
  int MaxRows() const { return max_rows_; }
  /// The text a row that has no runs yet starts with.
  void SetDefaultFont(const QFont& font);
  void SetDefaultColor(const QColor& color) { default_color_ = color; }

  /// Lays the text out at `width` (-1: no wrapping) and gives the size it takes,
  /// rows beyond the limit left out.
  QSizeF Layout(qreal width);
  qreal HeightForWidth(qreal width) { return Layout(width).height(); }
  /// Rows after the last Layout (all of them, not only those that show).
  /// True when rows were left out.
  bool Cut() const { return cut_; }
  int RowCount();

  /// The piece under a point of the laid-out text, or -1.
  int HitTest(const QPointF& point);
  /// Where the first row of a piece lies in the laid-out text; empty when it does not show.
  QRectF PieceBounds(int index);
  /// Draws the rows that show; `hover` is the piece under the pointer (or -1).
  void Draw(QPainter* p, const QPointF& origin, const QRectF& clip, int hover);
  /// The whole text, images as U+FFFC.
  QString PlainText() const;
  /// The text as the rows that show it after the last Layout: cut at the row
  /// limit with its ellipsis.
  QString ShownText();

  /// How many documents hold their laid-out text now.
  static int HeldCount();

 private:
  /// Layout, with the laid-out text there.
  QSizeF LayOut(qreal width);
  /// The laid-out text there, at the last width.
  void Ready();
  /// Marks this document the one used last; the one used longest ago beyond the
  /// limit lets its laid-out text go.
  void Hold();
  void LetGo();
  /// Fills the document from the pieces, laid out once at `width`.
  void Rebuild(qreal width);
  int CountRows() const;
  void CutToMaxRows();
  qreal VisibleHeight();

  std::vector<RichPiece> pieces_;
  std::vector<std::pair<int, int>> ranges_;  // [start, end) of each piece in the document
  std::unique_ptr<QTextDocument> doc_;       // null while let go
  std::list<RichDocument*>::iterator held_at_;
  bool held_ = false;
  QSizeF size_;  // what the last layout answered
  bool dirty_ = true;
  qreal width_ = -2;
  int max_rows_ = 0;
  int full_rows_ = 0;
  bool cut_ = false;
  QFont default_font_;
  QColor default_color_ = Qt::black;
};

}  // namespace lw::text
