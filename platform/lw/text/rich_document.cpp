#include "platform/lw/text/rich_document.h"

#include "platform/lw/core/text_block.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace lw::text {
namespace {

constexpr char16_t kObject = 0xFFFC;
constexpr char16_t kEllipsis = 0x2026;
// Draws nothing and forbids a line break on either side of it. The zero width no-break space, not the word joiner
// of the same use: the theme's font holds it, so its text needs no second font to be looked up and loaded.
constexpr char16_t kWordJoiner = 0xFEFF;
// About what the windows of a session show at once, with room to scroll back.
constexpr std::size_t kHeldDocuments = 96;

QUrl ImageUrl(int index) { return QUrl(QString("piece:%1").arg(index)); }

// A link's text with a joiner at each place where a row could otherwise end, so that the link moves whole to the
// next row; only a link wider than a row breaks, wherever the row ends.
QString Unbroken(const QString& text) {
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  QString out;
  out.reserve(text.size() + text.size() / 2);
  qsizetype from = 0;
  for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary()) {
    out += QStringView(text).sliced(from, at - from);
    out += QChar(kWordJoiner);
    from = at;
  }
  out += QStringView(text).sliced(from);
  return out;
}

// The documents that hold their laid-out text, the one used last first.
std::list<RichDocument*>& Held() {
  static auto* held = new std::list<RichDocument*>;  // never ends: documents may outlive statics
  return *held;
}

}  // namespace

RichDocument::RichDocument() = default;

RichDocument::~RichDocument() {
  if (held_) Held().erase(held_at_);
}

int RichDocument::HeldCount() { return static_cast<int>(Held().size()); }

void RichDocument::Hold() {
  std::list<RichDocument*>& held = Held();
  if (held_) {
    held.splice(held.begin(), held, held_at_);
    return;
  }
  held.push_front(this);
  held_at_ = held.begin();
  held_ = true;
  while (held.size() > kHeldDocuments) held.back()->LetGo();
}

void RichDocument::LetGo() {
  Held().erase(held_at_);
  held_ = false;
  doc_.reset();
}

void RichDocument::Clear() {
  pieces_.clear();
  dirty_ = true;
}

int RichDocument::Append(const RichPiece& piece) {
  pieces_.push_back(piece);
  dirty_ = true;
  return Count() - 1;
}

void RichDocument::SetMaxRows(int rows) {
  max_rows_ = rows < 0 ? 0 : rows;
  dirty_ = true;
}

void RichDocument::SetDefaultFont(const QFont& font) {
  default_font_ = font;
  dirty_ = true;
}

void RichDocument::Rebuild(qreal width) {
  if (doc_) {
    doc_->clear();
  } else {
    doc_ = std::make_unique<QTextDocument>();
    doc_->setDocumentMargin(0);
    doc_->setUndoRedoEnabled(false);
    QTextOption rows = doc_->defaultTextOption();
    rows.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc_->setDefaultTextOption(rows);
  }
  doc_->setDefaultFont(default_font_);
  doc_->setTextWidth(width < 0 ? -1 : width);
  ranges_.clear();
  QTextCursor c(doc_.get());
  // One edit: the text is laid out once, when the last piece is in, not again after each.
  c.beginEditBlock();
  for (int i = 0; i < Count(); ++i) {
    const RichPiece& piece = pieces_[static_cast<size_t>(i)];
    const int start = c.position();
    QTextCharFormat f;
    f.setFont(piece.font.family().isEmpty() ? default_font_ : piece.font);
    f.setForeground(piece.color.isValid() ? piece.color : default_color_);
    f.setFontUnderline(piece.underline);
    if (piece.kind == RichPiece::Kind::kImage) {
      doc_->addResource(QTextDocument::ImageResource, ImageUrl(i), piece.image);
      QTextImageFormat img;
      img.merge(f);
      img.setName(ImageUrl(i).toString());
      img.setWidth(piece.imageSize.width());
      img.setHeight(piece.imageSize.height());
      img.setVerticalAlignment(QTextCharFormat::AlignMiddle);
      c.insertImage(img);
    } else {
      // Line breaks start new rows; other control characters show as the replacement mark.
      QString text = PrintableText(piece.text);
      text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
      if (piece.kind == RichPiece::Kind::kLink) text = Unbroken(text);
      c.insertText(text, f);
    }
    ranges_.emplace_back(start, c.position());
  }
  c.endEditBlock();
  dirty_ = false;
  cut_ = false;
}

QSizeF RichDocument::Layout(qreal width) {
  if (!doc_ && !dirty_ && width == width_) return size_;
  return LayOut(width);
}

void RichDocument::Ready() {
  if (!doc_ || dirty_) {
    LayOut(width_ < -1 ? -1 : width_);
  } else {
    Hold();
  }
}

QSizeF RichDocument::LayOut(qreal width) {
  // A cut text must be cut again at another width.
  const bool rebuilt = !doc_ || dirty_ || (cut_ && width != width_);
  if (rebuilt) Rebuild(width);
  Hold();
  if (rebuilt || width != width_) {
    if (!rebuilt) doc_->setTextWidth(width < 0 ? -1 : width);
    width_ = width;
    full_rows_ = CountRows();
    CutToMaxRows();
    // The rows keep their shaped glyphs once drawn, so that a paint draws them again as they are.
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) b.layout()->setCacheEnabled(true);
  }
  const qreal ideal = std::ceil(doc_->idealWidth());
  const qreal w = width < 0 ? ideal : std::min(ideal, width);
  size_ = QSizeF(w, std::ceil(VisibleHeight()));
  return size_;
}

qreal RichDocument::VisibleHeight() {
  if (Count() == 0) return 0;
  int rows = 0;
  qreal bottom = 0;
  for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* layout = b.layout();
    const QPointF at = doc_->documentLayout()->blockBoundingRect(b).topLeft();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      bottom = at.y() + line.y() + line.height();
      if (max_rows_ > 0 && ++rows >= max_rows_) return bottom;
    }
  }
  return bottom;
}

int RichDocument::CountRows() const {
  doc_->documentLayout()->documentSize();  // finishes a layout still under way
  int rows = 0;
  for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) rows += b.layout()->lineCount();
  return rows;
}

int RichDocument::RowCount() {
  if (dirty_) Layout(width_ < -1 ? -1 : width_);
  return full_rows_;
}

void RichDocument::CutToMaxRows() {
  if (max_rows_ <= 0 || full_rows_ <= max_rows_) return;
  // Where the last row that shows ends, in document positions.
  int rows = 0, end = -1;
  for (QTextBlock b = doc_->begin(); b.isValid() && end < 0; b = b.next()) {
    const QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      if (++rows == max_rows_) {
        const QTextLine line = layout->lineAt(i);
        end = b.position() + line.textStart() + line.textLength();
        break;
      }
    }
  }
  if (end < 0) return;
  cut_ = true;
  // Drop what follows the last row, then give back characters until the mark fits in it.
  QTextCursor c(doc_.get());
  c.setPosition(end);
  c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  QTextCursor mark(doc_.get());
  mark.movePosition(QTextCursor::End);
  while (mark.position() > 0) {
    QTextCursor last(doc_.get());
    last.setPosition(mark.position() - 1);
    last.setPosition(mark.position(), QTextCursor::KeepAnchor);
    const QString ch = last.selectedText();
    // Trailing spaces and breaks would push the mark onto a row of its own.
    if (ch.isEmpty() || !ch[0].isSpace()) break;
    last.removeSelectedText();
    mark.movePosition(QTextCursor::End);
  }
  // A text its writer already cut ends in a mark of its own; a second one after it would only stutter.
  const QString kept = doc_->toPlainText();
  if (kept.endsWith(QChar(kEllipsis)) || kept.endsWith(QStringLiteral("..."))) return;
  QTextCharFormat f = mark.charFormat();
  if (f.isImageFormat()) f = QTextCharFormat();
  f.setFontUnderline(false);
  mark.insertText(QString(QChar(kEllipsis)), f);
  while (CountRows() > max_rows_) {
    // The mark is the last character, before the closing paragraph separator.
    const int mark_at = doc_->characterCount() - 2;
    if (mark_at <= 0) break;
    QTextCursor before(doc_.get());
    before.setPosition(mark_at - 1);
    before.setPosition(mark_at, QTextCursor::KeepAnchor);
    before.removeSelectedText();
  }
}

int RichDocument::HitTest(const QPointF& point) {
  Ready();
  if (point.y() < 0 || point.y() >= VisibleHeight()) return -1;
  for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
    const QRectF box = doc_->documentLayout()->blockBoundingRect(b);
    if (point.y() < box.top() || point.y() >= box.bottom()) continue;
    const QTextLayout* layout = b.layout();
    const QPointF local = point - box.topLeft();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      if (local.y() < line.y() || local.y() >= line.y() + line.height()) continue;
      if (local.x() < line.x() || local.x() >= line.x() + line.naturalTextWidth()) return -1;
      const int at = b.position() + line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
      for (size_t p = 0; p < ranges_.size(); ++p) {
        if (at >= ranges_[p].first && at < ranges_[p].second) return static_cast<int>(p);
      }
      return -1;
    }
  }
  return -1;
}

QRectF RichDocument::PieceBounds(int index) {
  Ready();
  if (index < 0 || index >= Count()) return {};
  const auto [start, end] = ranges_[static_cast<size_t>(index)];
  const QTextBlock b = doc_->findBlock(start);
  if (!b.isValid() || !b.layout()) return {};
  const int at = start - b.position();
  const QTextLine line = b.layout()->lineForTextPosition(at);
  if (!line.isValid()) return {};
  const int stop = std::min(end - b.position(), line.textStart() + line.textLength());
  const qreal x1 = line.cursorToX(at), x2 = line.cursorToX(stop);
  const QRectF box = doc_->documentLayout()->blockBoundingRect(b);
  const QRectF r(box.left() + std::min(x1, x2), box.top() + line.y(), std::abs(x2 - x1), line.height());
  return r.bottom() <= VisibleHeight() ? r : QRectF();
}

void RichDocument::Draw(QPainter* p, const QPointF& origin, const QRectF& clip, int hover) {
  Ready();
  p->save();
  p->translate(origin);
  const QRectF shown(0, 0, std::max<qreal>(doc_->size().width(), doc_->idealWidth()), VisibleHeight());
  const QRectF area = clip.isNull() ? shown : shown.intersected(clip.translated(-origin));
  p->setClipRect(area, Qt::IntersectClip);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = area;
  ctx.palette.setColor(QPalette::Text, default_color_);
  if (hover >= 0 && hover < Count()) {
    const RichPiece& piece = pieces_[static_cast<size_t>(hover)];
    if (piece.hoverColor.isValid() || piece.hoverUnderline) {
      QAbstractTextDocumentLayout::Selection sel;
      sel.cursor = QTextCursor(doc_.get());
      sel.cursor.setPosition(ranges_[static_cast<size_t>(hover)].first);
      sel.cursor.setPosition(ranges_[static_cast<size_t>(hover)].second, QTextCursor::KeepAnchor);
      sel.format.setForeground(piece.hoverColor.isValid() ? piece.hoverColor
                                                          : (piece.color.isValid() ? piece.color : default_color_));
      if (piece.hoverUnderline) sel.format.setFontUnderline(true);
      ctx.selections << sel;
    }
  }
  doc_->documentLayout()->draw(p, ctx);
  p->restore();
}

QString RichDocument::PlainText() const {
  QString out;
  for (const RichPiece& piece : pieces_)
    out += piece.kind == RichPiece::Kind::kImage ? QString(QChar(kObject)) : piece.text;
  return out;
}

QString RichDocument::ShownText() {
  Ready();
  QString t = doc_->toPlainText();
  t.replace(QChar::ObjectReplacementCharacter, QChar(kObject));
  t.remove(QChar(kWordJoiner));
  return t;
}

}  // namespace lw::text
