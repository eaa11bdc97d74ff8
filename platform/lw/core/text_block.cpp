#include "platform/lw/core/text_block.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace lw {

namespace {

struct Line {
  QString text;
  int width = 0;
  bool starts_paragraph = false;
};

bool Unprintable(char16_t c) {
  if (c < 0x20) return c != u'\n' && c != u'\r' && c != u'\t';
  return (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::vector<Line> LayOutLines(const QString& raw, const QFont& font, int width, const TextOptions& o) {
  const QString text = PrintableText(raw);
  std::vector<Line> out;
  QFontMetrics fm(font);
  if (o.single_line) {
    QString t = text;
    t.replace(u'\n', u' ');
    int w = fm.horizontalAdvance(t);
    if (width >= 0 && w > width && o.ellipsis) {
      t = fm.elidedText(t, Qt::ElideRight, width);
      w = fm.horizontalAdvance(t);
    }
    out.push_back({t, width >= 0 ? std::min(w, width) : w});
    return out;
  }
  const QStringList paragraphs = text.split(u'\n');
  for (const QString& para : paragraphs) {
    if (width < 0 || para.isEmpty()) {
      out.push_back({para, fm.horizontalAdvance(para), true});
      continue;
    }
    QTextLayout layout(para, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    for (bool first = true;; first = false) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(std::max(1, width));
      out.push_back(
          {para.mid(line.textStart(), line.textLength()), static_cast<int>(std::ceil(line.naturalTextWidth())), first});
    }
    layout.endLayout();
  }
  if (o.max_lines > 0 && static_cast<int>(out.size()) > o.max_lines) {
    // The lines past the last one run on in it; a line break between them reads as a blank.
    const size_t last_kept = static_cast<size_t>(o.max_lines) - 1;
    QString rest;
    for (size_t i = last_kept; i < out.size(); ++i) {
      if (i > last_kept && out[i].starts_paragraph) rest += u' ';
      rest += out[i].text;
    }
    out.resize(static_cast<size_t>(o.max_lines));
    Line& last = out.back();
    last.text = width >= 0 ? fm.elidedText(rest.simplified(), Qt::ElideRight, width) : rest.simplified();
    last.width = fm.horizontalAdvance(last.text);
  }
  return out;
}

struct LinesKey {
  QString text;
  QFont font;
  int width = 0;
  TextOptions options;
  bool operator==(const LinesKey&) const = default;
};

size_t qHash(const LinesKey& k, size_t seed = 0) noexcept {
  return qHashMulti(seed, k.text, k.font, k.width, k.options.single_line, k.options.ellipsis, k.options.max_lines,
                    k.options.align);
}

constexpr qsizetype kLinesKept = 256;    // texts whose lines are kept, then all dropped at once
constexpr qsizetype kLongestKept = 512;  // longer texts are laid out each time

// The lines of a text are found again rather than laid out anew: an element is measured
// and then painted at the same width, and a list that is filled again (as the user
// types) makes new elements of the texts it showed a moment before.
std::vector<Line> BreakLines(const QString& text, const QFont& font, int width, const TextOptions& o) {
  if (text.size() > kLongestKept) return LayOutLines(text, font, width, o);
  static QMutex lock;
  static QHash<LinesKey, std::vector<Line>> kept;
  LinesKey key{text, font, width, o};
  {
    QMutexLocker hold(&lock);
    if (const auto it = kept.constFind(key); it != kept.constEnd()) return *it;
  }
  std::vector<Line> lines = LayOutLines(text, font, width, o);
  QMutexLocker hold(&lock);
  if (kept.size() >= kLinesKept) kept.clear();
  kept.insert(std::move(key), lines);
  return lines;
}

}  // namespace

QString PrintableText(const QString& text) {
  const auto first = std::find_if(text.begin(), text.end(), [](QChar c) { return Unprintable(c.unicode()); });
  if (first == text.end()) return text;
  QString out = text;
  for (qsizetype i = first - text.begin(); i < out.size(); ++i) {
    if (Unprintable(out[i].unicode())) out[i] = QChar::ReplacementCharacter;
  }
  return out;
}

QSize MeasureText(const QString& text, const QFont& font, int width, const TextOptions& o, int* lines) {
  if (!QGuiApplication::instance()) return {};
  std::vector<Line> ls = BreakLines(text, font, width, o);
  QFontMetrics fm(font);
  int w = 0;
  for (const Line& l : ls) w = std::max(w, l.width);
  if (lines) *lines = static_cast<int>(ls.size());
  return QSize(w, fm.height() * static_cast<int>(ls.size()));
}

void DrawText(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color,
              const TextOptions& o, bool vcenter) {
  std::vector<Line> ls = BreakLines(text, font, r.width(), o);
  QFontMetrics fm(font);
  int total = fm.height() * static_cast<int>(ls.size());
  int y = vcenter ? r.top() + (r.height() - total) / 2 : r.top();
  p.setFont(font);
  p.setPen(color);
  for (const Line& l : ls) {
    int x = r.left();
    if (o.align == 1) x += (r.width() - l.width) / 2;
    if (o.align == 2) x += r.width() - l.width;
    p.drawText(QPoint(x, y + fm.ascent()), l.text);
    y += fm.height();
  }
}

void KeptText::Draw(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color,
                    const TextOptions& o, bool vcenter) {
  if (r.width() != width_ || !(options_ == o) || text != text_ || font != font_) {
    text_ = text;
    font_ = font;
    options_ = o;
    width_ = r.width();
    lines_.clear();
    const QFontMetrics fm(font);
    line_height_ = fm.height();
    for (Line& l : BreakLines(text, font, width_, o)) {
      KeptLine kept{QStaticText(l.text), l.width};
      kept.glyphs.setTextFormat(Qt::PlainText);
      kept.glyphs.prepare(QTransform(), font);
      lines_.push_back(std::move(kept));
    }
  }
  const int total = line_height_ * static_cast<int>(lines_.size());
  int y = vcenter ? r.top() + (r.height() - total) / 2 : r.top();
  p.setFont(font);
  p.setPen(color);
  for (const KeptLine& l : lines_) {
    int x = r.left();
    if (o.align == 1) x += (r.width() - l.width) / 2;
    if (o.align == 2) x += r.width() - l.width;
    // The glyphs are placed from the top of the line, as the line's own text would be.
    p.drawStaticText(QPoint(x, y), l.glyphs);
    y += line_height_;
  }
}

}  // namespace lw
