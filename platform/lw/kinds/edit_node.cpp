// The edit: caret, selection, clipboard, keys and input methods, in one line or
// wrapped in several with a vertical bar.

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/lw/api/edit.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/kinds.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"

namespace lw {

namespace {

inline constexpr Key<DWORD> kKey{u"key"};
inline constexpr Key<DWORD> kNotify{u"dwNotify"};
constexpr DWORD kNotifyChanged = 768;
constexpr LONG kMinWidth = 40;
constexpr int kBarWidth = 8;
constexpr int kMinThumb = 16;
constexpr int kWheelLines = 3;  // lines a notch
constexpr int kWheelNotch = 120;

// Wraps `text` at `width` (no limit below 1). Line breaks are "\n" in the text
// and line separators for the layout, one unit each, so indexes stay the same.
void WrapText(QTextLayout& layout, const QString& text, const QFont& font, qreal width) {
  QString shown = text;
  shown.replace(u'\n', QChar::LineSeparator);
  layout.setText(shown);
  layout.setFont(font);
  QTextOption option;
  // Breaks between words where it can, but splits a word that is wider than the line instead of
  // letting it run past the edge.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal y = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    // An invalid line means the whole text has been laid out.
    if (!line.isValid()) break;
    // A field narrower than its padding gives a width of zero or less; it is raised to 1 so lines
    // can still be made.
    line.setLineWidth(std::max<qreal>(1, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
}

// The state is text_ with two indexes into it, anchor_ and caret_, counted in UTF-16 units; the
// selection lies between them, in either order. Typing, pasting, deleting and input method commits
// go through Insert, which replaces the selection, applies the length limit and calls Changed to
// raise the events. Caret keys go through Move. Scrolling to the caret is left to painting:
// PaintContent adjusts scroll_x_ for one line, PaintLines scroll_y_ for several. Geometry in
// several lines comes from the layout that Wrapped caches.
class EditNode final : public Kind<ILWMultiLineEdit> {
 public:
  EditNode() {
    font_ = skin::Theme::Get().Font(QStringLiteral("body"));
    color_ = skin::Theme::Get().Color(QStringLiteral("@text"), Qt::black);
    hint_color_ = skin::Theme::Get().Color(QStringLiteral("@textMuted"), Qt::gray);
    selection_color_ = skin::Theme::Get().Color(QStringLiteral("@accentSoft"), QColor(0xEB, 0xF0, 0xFD));
    Node::SetCursor(u"ibeam");
    Node::SetTabStop(TRUE);  // an edit is a tab stop until told otherwise
  }

  // Not stopped by read-only, which holds back just the user's edits and ReplaceSel.
  HRESULT SetText(std::u16string_view text) override {
    QString t = Limit(ToQ(text));
    // Compared after the limit is applied. Equal text raises no event and leaves the caret alone,
    // so a change handler that sets the same text again does not loop.
    if (t == text_) return S_OK;
    text_ = t;
    anchor_ = caret_ = text_.size();
    Changed();
    return S_OK;
  }
  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ToU16(text_);
    return S_OK;
  }
  HRESULT SetDefaultText(std::u16string_view text) override {
    hint_ = ToQ(text);
    Repaint();
    return S_OK;
  }
  HRESULT GetDefaultText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ToU16(hint_);
    return S_OK;
  }
  // A negative value means the end of the text, so (0, -1) selects everything and (-1, -1) puts
  // the caret last. The second value is the caret and may be the smaller: (4, 2) puts the caret at
  // 2, and GetSel then reports 2 and 4.
  HRESULT SetSel(LONG start, LONG end) override {
    qsizetype n = text_.size();
    anchor_ = start < 0 ? n : std::min<qsizetype>(start, n);
    caret_ = end < 0 ? n : std::min<qsizetype>(end, n);
    follow_caret_ = true;
    Repaint();
    return S_OK;
  }
  HRESULT GetSel(LONG* start, LONG* end) override {
    if (!start || !end) return E_POINTER;
    *start = static_cast<LONG>(std::min(anchor_, caret_));
    *end = static_cast<LONG>(std::max(anchor_, caret_));
    return S_OK;
  }
  HRESULT ReplaceSel(std::u16string_view text) override {
    Insert(ToQ(text));
    return S_OK;
  }
  HRESULT SetReadOnly(BOOL on) override {
    read_only_ = on;
    return S_OK;
  }
  // Zero means no limit. Text that is already too long is cut at once, with the change events, so
  // the order in which the text and the limit are set does not matter.
  HRESULT SetMaxLength(DWORD units) override {
    max_len_ = units;
    QString t = Limit(text_);
    if (t != text_) {
      text_ = t;
      anchor_ = caret_ = text_.size();
      Changed();
    }
    return S_OK;
  }
  HRESULT SetTextColor(COLORREF argb) override {
    color_ = FromArgb(argb);
    Repaint();
    return S_OK;
  }
  HRESULT SetPassword(BOOL on) override {
    password_ = on;
    Repaint();
    return S_OK;
  }

  // ILWMultiLineEdit
  HRESULT SetMultiLine(BOOL on) override {
    multi_ = on != FALSE;
    // One line scrolls sideways and several scroll up and down, so neither offset means anything
    // after the switch.
    scroll_x_ = 0;
    scroll_y_ = 0;
    follow_caret_ = true;
    ContentChanged();
    return S_OK;
  }
  HRESULT GetLineCount(LONG* out) override {
    if (!out) return E_POINTER;
    *out = multi_ ? std::max(1, Wrapped().lineCount()) : 1;
    return S_OK;
  }
  // In several lines a negative number asks for the line of the caret. In one line, any number up
  // to 0 gives index 0.
  HRESULT GetLineIndex(LONG line, LONG* out) override {
    if (!out) return E_POINTER;
    if (!multi_) {
      if (line > 0) return E_INVALIDARG;
      *out = 0;
      return S_OK;
    }
    const QTextLayout& l = Wrapped();
    if (line < 0) line = std::max(0, l.lineForTextPosition(static_cast<int>(caret_)).lineNumber());
    if (l.lineCount() == 0 && line == 0) {
      *out = 0;
      return S_OK;
    }
    if (line >= l.lineCount()) return E_INVALIDARG;
    *out = l.lineAt(line).textStart();
    return S_OK;
  }
  HRESULT GetFontHeight(LONG* out) override {
    if (!out) return E_POINTER;
    *out = QFontMetrics(font_).height();
    return S_OK;
  }
  HRESULT ShowVerticalScrollBar(BOOL show) override {
    bar_ = show != FALSE;
    // The bar takes width from the text, which may wrap into more or fewer lines, so the old
    // offset may no longer be in range.
    ClampScroll();
    Repaint();
    return S_OK;
  }
  HRESULT IsVerticalScrollBarShown(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = multi_ && bar_;
    return S_OK;
  }
  HRESULT GetFirstVisibleLine(LONG* out) override {
    if (!out) return E_POINTER;
    *out = 0;
    if (!multi_) return S_OK;
    const QTextLayout& l = Wrapped();
    for (int i = 0; i < l.lineCount(); ++i) {
      const QTextLine line = l.lineAt(i);
      if (line.y() + line.height() > scroll_y_) {
        *out = i;
        break;
      }
    }
    return S_OK;
  }

  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    int n = 0;
    QColor c;
    if (key == u"text") return SetText(ToU16(v));
    if (key == u"defaulttext") return SetDefaultText(ToU16(v));
    if (key == u"readonly") return ParseBool(v, &b) ? SetReadOnly(b) : E_INVALIDARG;
    if (key == u"password") return ParseBool(v, &b) ? SetPassword(b) : E_INVALIDARG;
    // The sign is tested before the cast, which would turn -1 into a huge limit.
    if (key == u"maxlength") return ParseInt(v, &n) && n >= 0 ? SetMaxLength(static_cast<DWORD>(n)) : E_INVALIDARG;
    if (key == u"multiline") return ParseBool(v, &b) ? SetMultiLine(b) : E_INVALIDARG;
    if (key == u"vscroll") return ParseBool(v, &b) ? ShowVerticalScrollBar(b) : E_INVALIDARG;
    if (key == u"font") {
      font_ = skin::Theme::Get().Font(v);
      // A new font changes the measured size as well as the look, so a repaint alone would not do.
      ContentChanged();
      return S_OK;
    }
    if (key == u"color" || key == u"hintcolor" || key == u"selectioncolor") {
      if (!ParseColor(v, &c)) return E_INVALIDARG;
      (key == u"color" ? color_ : key == u"hintcolor" ? hint_color_ : selection_color_) = c;
      Repaint();
      return S_OK;
    }
    if (key == u"normalimage" || key == u"focusimage") {
      if (!LoadSkinImage(key == u"normalimage" ? &normal_ : &focus_img_, v)) return kErrImageMissing;
      Repaint();
      return S_OK;
    }
    return Node::ApplyAttribute(key, v);
  }

  bool AcceptsFocus() const override { return EnabledInTree(); }
  bool WantsInputMethod() const override { return !read_only_; }
  void FocusChanged(bool focused) override {
    focused_ = focused;
    // An unfinished composition does not outlast a change of focus.
    preedit_.clear();
    Repaint();
  }
  // Committed text enters text_ like typing. The composition is only drawn at the caret and stays
  // out of text_, the selection and GetText until it is committed.
  void InputMethod(const QString& commit, const QString& preedit) override {
    // Insert raises events whose handlers may release the edit, and the lines after it still write
    // to its members.
    ComPtr<IUnknown> hold(Outer());
    if (!commit.isEmpty()) Insert(commit);
    preedit_ = preedit;
    Repaint();
  }
  QVariant InputMethodQuery(int query) const override {
    switch (static_cast<Qt::InputMethodQuery>(query)) {
      case Qt::ImEnabled:
        return !read_only_;
      case Qt::ImCursorRectangle: {
        // Starts from the window origin, so the rectangle is in window coordinates, unlike
        // IndexAt, which works from the edit's own corner.
        QRect r = TextArea(QRect(WindowOrigin(), rect().size()));
        if (multi_) {
          const QTextLine line = Wrapped().lineForTextPosition(static_cast<int>(caret_));
          if (!line.isValid()) return QRect(r.left(), r.top(), 1, QFontMetrics(font_).height());
          const int x = static_cast<int>(line.cursorToX(static_cast<int>(caret_)));
          return QRect(r.left() + x, r.top() + static_cast<int>(line.y()) - scroll_y_, 1,
                       static_cast<int>(line.height()));
        }
        int x = r.left() + XOf(caret_) - scroll_x_;
        return QRect(x, r.top(), 1, r.height());
      }
      case Qt::ImSurroundingText:
        return text_;
      case Qt::ImCursorPosition:
        return static_cast<int>(caret_);
      case Qt::ImAnchorPosition:
        return static_cast<int>(anchor_);
      default:
        return {};
    }
  }

 protected:
  // A negative cw means the width is free: the text's own width is used, with a minimum. Otherwise
  // several lines take the full cw, while one line takes no more than it needs.
  SIZE MeasureContent(LONG cw, LONG) override {
    QFontMetrics fm(font_);
    if (multi_) {
      const QMargins pad = Padding();
      const LONG w = cw >= 0 ? cw : std::max<LONG>(kMinWidth * 4, fm.horizontalAdvance(Shown()) + 2);
      QTextLayout l;
      // Takes off the same padding and bar as TextArea, so the lines counted here are the lines
      // that get painted. Three lines of a font 17 high with the default padding give 3 * 17 + 2 +
      // 2 = 55.
      WrapText(l, Shown(), font_, w - pad.left() - pad.right() - (bar_ ? kBarWidth : 0));
      const LONG lines = std::max(1, l.lineCount());
      return SIZE{w, lines * fm.height() + pad.top() + pad.bottom()};
    }
    LONG w = std::max<LONG>(kMinWidth, fm.horizontalAdvance(Shown()) + 2);
    return SIZE{cw >= 0 ? std::min(w, cw) : w, fm.height()};
  }

  void PaintContent(QPainter& p, const QRect& r) override {
    // Without a focus image, the normal one stays in use while focused.
    const skin::SkinImage& frame = focused_ && !focus_img_.IsNull() ? focus_img_ : normal_;
    if (!frame.IsNull()) frame.Draw(&p, r);
    if (multi_) {
      PaintLines(p, r);
      return;
    }
    QRect area = TextArea(r);
    QFontMetrics fm(font_);
    int caret_x = XOf(caret_);
    // Moves the text just far enough to show the caret. In an area 100 wide with no offset, a
    // caret at 130 is past 99, so the offset becomes 130 - 100 + 1 = 31 and the caret lands on the
    // last column, 99. The next line does the same for a caret left of the view.
    if (caret_x - scroll_x_ > area.width() - 1) scroll_x_ = caret_x - area.width() + 1;
    if (caret_x - scroll_x_ < 0) scroll_x_ = caret_x;
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    // Centres the line: in an area 30 high, a font of height 20 and ascent 15 has its baseline at
    // 5 + 15 = 20.
    int baseline = area.top() + (area.height() - fm.height()) / 2 + fm.ascent();
    int x0 = area.left() - scroll_x_;
    // The prompt stays in a focused empty field and goes as soon as a composition starts.
    if (text_.isEmpty() && preedit_.isEmpty()) {
      p.setFont(font_);
      p.setPen(hint_color_);
      // A prompt wider than the field ends in an ellipsis rather than cut off at the field's end.
      p.drawText(QPoint(area.left(), baseline), fm.elidedText(hint_, Qt::ElideRight, area.width()));
    } else {
      qsizetype a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
      if (a != b) {
        // Filled before the text is drawn, or it would cover the letters.
        p.fillRect(QRect(x0 + XOf(a), area.top(), XOf(b) - XOf(a), area.height()), selection_color_);
      }
      QString shown = Shown();
      // The caret index fits here because Shown has as many units as text_, also for a password.
      shown.insert(caret_, preedit_);
      p.setFont(font_);
      p.setPen(EnabledInTree() ? color_ : hint_color_);
      p.drawText(QPoint(x0, baseline), shown);
      if (!preedit_.isEmpty()) {
        int px = x0 + XOf(caret_);
        int pw = fm.horizontalAdvance(preedit_);
        p.drawLine(px, baseline + 2, px + pw, baseline + 2);
      }
    }
    // The caret stands after the composition, not at its start.
    if (focused_)
      p.fillRect(QRect(x0 + caret_x + fm.horizontalAdvance(preedit_), area.top() + 2, 1, area.height() - 4), color_);
    p.restore();
  }

  void DefaultEvent(LWEvent* e, BOOL* handled, LRESULT*) override {
    switch (e->id) {
      case FrameEvent::kKeyDown:
        *handled = Key(static_cast<DWORD>(e->x), e->modifiers);
        break;
      case FrameEvent::kChar:
        // Codes below 0x20 are control characters such as Enter, Tab and Backspace; those that the
        // edit uses are dealt with as keys.
        if (!read_only_ && e->x >= 0x20) {
          Insert(QString(QChar(static_cast<char16_t>(e->x))));
          *handled = TRUE;
        }
        break;
      case FrameEvent::kLeftDown:
        caret_ = IndexAt(e->x, e->y);
        // With Shift held the anchor stays, so the click extends the selection. Without it the
        // anchor follows, and a drag that comes next moves only the caret.
        if (!(e->modifiers & kModShift)) anchor_ = caret_;
        selecting_ = true;
        follow_caret_ = true;
        Repaint();
        break;
      case FrameEvent::kMouseMove:
        if (selecting_) {
          caret_ = IndexAt(e->x, e->y);
          follow_caret_ = true;
          Repaint();
        }
        break;
      case FrameEvent::kWheel:
        if (multi_) {
          const LONG before = scroll_y_;
          // Multiplied before dividing, so a part of a notch still counts: with a font 20 high, a
          // delta of 120 moves 60 pixels and a delta of 40 moves 20. A positive delta scrolls
          // towards the start.
          scroll_y_ -= e->x * kWheelLines * QFontMetrics(font_).height() / kWheelNotch;
          ClampScroll();
          // Left unhandled when the text is already at its end and nothing moved. follow_caret_ is
          // not set, so the wheel can leave the caret out of view.
          if (scroll_y_ != before) {
            *handled = TRUE;
            Repaint();
          }
        }
        break;
      case FrameEvent::kLeftUp:
        selecting_ = false;
        break;
      case FrameEvent::kDoubleClick:
        anchor_ = 0;
        caret_ = text_.size();
        Repaint();
        break;
      default:
        break;
    }
  }

 private:
  // One bullet for each unit of text_, so indexes measured on the shown text fit the real one.
  QString Shown() const { return password_ ? QString(text_.size(), QChar(0x2022)) : text_; }
  // The result may be one unit under the limit. With a limit of 3, "ab" and an emoji of two units
  // come to 4; the third unit is the first half of the pair, so just "ab" is kept.
  QString Limit(const QString& t) const {
    if (max_len_ == 0 || static_cast<DWORD>(t.size()) <= max_len_) return t;
    qsizetype n = max_len_;
    if (n > 0 && t[n - 1].isHighSurrogate()) --n;  // never cut a pair in two
    return t.left(n);
  }
  // A padding of four zeros counts as not set and gives the default.
  QMargins Padding() const { return padding_.isNull() ? QMargins(4, 2, 4, 2) : padding_; }
  // Painting, hit testing, wrapping and the input method's caret all use this area. They must
  // agree, or clicks would land beside the letters.
  QRect TextArea(const QRect& r) const {
    QRect area = r.marginsRemoved(Padding());
    if (multi_ && bar_) area.setRight(area.right() - kBarWidth);
    return area;
  }

  // ---- Several lines ----

  /// The text wrapped at the edit's width, kept until the text, the width or the font change.
  const QTextLayout& Wrapped() const {
    const QString shown = Shown();
    const int width = TextArea(QRect(QPoint(0, 0), rect().size())).width();
    if (!wrapped_ || wrapped_text_ != shown || wrapped_width_ != width || wrapped_font_ != font_) {
      wrapped_ = std::make_unique<QTextLayout>();
      WrapText(*wrapped_, shown, font_, width);
      wrapped_text_ = shown;
      wrapped_width_ = width;
      wrapped_font_ = font_;
    }
    return *wrapped_;
  }
  LONG ContentHeight() const {
    const QTextLayout& l = Wrapped();
    if (l.lineCount() == 0) return QFontMetrics(font_).height();
    const QTextLine last = l.lineAt(l.lineCount() - 1);
    // Line heights can be fractions; rounding up lets the last line scroll fully into view.
    return static_cast<LONG>(std::ceil(last.y() + last.height()));
  }
  LONG MaxScroll() const {
    const LONG view = TextArea(QRect(QPoint(0, 0), rect().size())).height();
    // Never negative, since std::clamp in ClampScroll needs its upper bound to be no less than 0.
    // Content 300 high in a view of 100 gives 200.
    return std::max<LONG>(0, ContentHeight() - view);
  }
  void ClampScroll() { scroll_y_ = std::clamp<LONG>(scroll_y_, 0, multi_ ? MaxScroll() : 0); }
  /// The shown line that holds `index` and where the caret stands on it.
  int LineOf(qsizetype index) const {
    const QTextLine line = Wrapped().lineForTextPosition(static_cast<int>(index));
    return line.isValid() ? line.lineNumber() : 0;
  }
  qsizetype LineStart(int line) const {
    const QTextLayout& l = Wrapped();
    return line < l.lineCount() ? l.lineAt(line).textStart() : 0;
  }
  /// The end of a line, before the break that ends it.
  qsizetype LineEnd(int line) const {
    const QTextLayout& l = Wrapped();
    if (line >= l.lineCount()) return text_.size();
    const QTextLine tl = l.lineAt(line);
    qsizetype end = tl.textStart() + tl.textLength();
    // For "ab\ncd", a first line of three units includes the break, so the end goes from 3 back to
    // 2. Otherwise the End key would put the caret at the start of the next line.
    if (end > tl.textStart() && end <= text_.size() && text_[end - 1] == u'\n') --end;
    return end;
  }
  /// The index on the line above (-1) or below (+1) at the caret's x; the text's
  /// start or end past the first or last line.
  qsizetype VerticalStep(int dir) const {
    const QTextLayout& l = Wrapped();
    const QTextLine here = l.lineForTextPosition(static_cast<int>(caret_));
    if (!here.isValid()) return caret_;
    const int target = here.lineNumber() + dir;
    if (target < 0) return 0;
    if (target >= l.lineCount()) return text_.size();
    const qreal x = here.cursorToX(static_cast<int>(caret_));
    // Limited to the end of the line, so an x past the last letter does not put the caret behind
    // the break.
    return std::min<qsizetype>(l.lineAt(target).xToCursor(x), LineEnd(target));
  }

  void PaintLines(QPainter& p, const QRect& r) {
    const QRect area = TextArea(r);
    const QTextLayout& l = Wrapped();
    QFontMetrics fm(font_);
    if (follow_caret_) {
      // The request is used up by one paint; otherwise each repaint would pull the view back to
      // the caret and undo the wheel.
      follow_caret_ = false;
      const QTextLine line = l.lineForTextPosition(static_cast<int>(caret_));
      if (line.isValid()) {
        const LONG top = static_cast<LONG>(line.y()), bottom = static_cast<LONG>(std::ceil(line.y() + line.height()));
        if (top < scroll_y_) scroll_y_ = top;
        // A line from 180 to 200 in an area 100 high gives an offset of 200 - 100 = 100, which
        // sets it at the bottom edge.
        if (bottom - scroll_y_ > area.height()) scroll_y_ = bottom - area.height();
      }
    }
    // Needed even without a caret move, as the text or the field may have changed size since the
    // last paint.
    ClampScroll();
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    const QPointF origin(area.left(), area.top() - scroll_y_);
    if (text_.isEmpty() && preedit_.isEmpty()) {
      p.setFont(font_);
      p.setPen(hint_color_);
      p.drawText(QRect(area.left(), area.top(), area.width(), area.height()), Qt::TextWordWrap, hint_);
    } else {
      QList<QTextLayout::FormatRange> selections;
      const qsizetype a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
      if (a != b) {
        QTextLayout::FormatRange sel;
        sel.start = static_cast<int>(a);
        sel.length = static_cast<int>(b - a);
        // The layout paints the selection as a background, which covers a range that runs over
        // several lines.
        sel.format.setBackground(selection_color_);
        selections << sel;
      }
      p.setPen(EnabledInTree() ? color_ : hint_color_);
      l.draw(&p, origin, selections, area);
      // The composition is not part of the wrapped layout, so it is drawn and underlined by hand.
      if (!preedit_.isEmpty()) {
        const QTextLine line = l.lineForTextPosition(static_cast<int>(caret_));
        if (line.isValid()) {
          const qreal x = origin.x() + line.cursorToX(static_cast<int>(caret_));
          const qreal y = origin.y() + line.y();
          p.setFont(font_);
          p.drawText(QPointF(x, y + fm.ascent()), preedit_);
          p.drawLine(QPointF(x, y + fm.ascent() + 2), QPointF(x + fm.horizontalAdvance(preedit_), y + fm.ascent() + 2));
        }
      }
    }
    if (focused_) {
      p.setPen(color_);
      l.drawCursor(&p, origin, static_cast<int>(caret_), 1);
    }
    p.restore();
    // Drawn after the restore because the bar lies outside the clip set for the text.
    if (bar_) PaintBar(p, r, area);
  }

  void PaintBar(QPainter& p, const QRect& r, const QRect& area) {
    const QRect track(area.right() + 1, r.top() + 2, kBarWidth, r.height() - 4);
    const LONG content = ContentHeight();
    const LONG view = std::max(1, area.height());
    // Nothing is drawn when the text fits, though TextArea still keeps the bar's width free.
    if (content <= view || track.height() <= 0) return;
    // The thumb takes the share of the track that the view takes of the content: a track of 96, a
    // view of 100 and content of 400 give 24. Content of 2000 would give 4, so the minimum of 16
    // applies.
    const int h = std::max<int>(kMinThumb, static_cast<int>(track.height() * view / content));
    // The thumb travels over what it leaves free: with a track of 96 and a thumb of 24, the
    // largest offset gives 72 and the thumb ends flush with the track.
    const int top = static_cast<int>((track.height() - h) * scroll_y_ / std::max<LONG>(1, MaxScroll()));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(skin::Theme::Get().Color(QStringLiteral("@lineStrong"), QColor(0xCB, 0xD0, 0xD7)));
    const QRectF thumb(track.left() + 1, track.top() + top, track.width() - 2, h);
    p.drawRoundedRect(thumb, thumb.width() / 2, thumb.width() / 2);
    p.restore();
  }
  // Measures the shown text, so password bullets count with their own width.
  int XOf(qsizetype index) const { return QFontMetrics(font_).horizontalAdvance(Shown().left(index)); }
  qsizetype IndexAt(LONG x, LONG y) const {
    QRect area = TextArea(QRect(QPoint(0, 0), rect().size()));
    if (multi_) {
      const QTextLayout& l = Wrapped();
      if (l.lineCount() == 0) return 0;
      const qreal want_y = y - area.top() + scroll_y_;
      int line = 0;
      while (line + 1 < l.lineCount() && want_y >= l.lineAt(line).y() + l.lineAt(line).height()) ++line;
      // A point above the text falls on the first line and one below it on the last. The end of
      // the line keeps a click to its right before the break.
      return std::min<qsizetype>(l.lineAt(line).xToCursor(x - area.left()), LineEnd(line));
    }
    int want = x - area.left() + scroll_x_;
    QString s = Shown();
    QFontMetrics fm(font_);
    for (qsizetype i = 0; i < s.size(); ++i) {
      // The border is the middle of each letter: for one from 10 to 20, a click at 14 goes before
      // it and one at 16 goes after it.
      int mid = (fm.horizontalAdvance(s.left(i)) + fm.horizontalAdvance(s.left(i + 1))) / 2;
      if (want < mid) return i;
    }
    return s.size();
  }

  // An empty string deletes the selection, which is how Backspace, Delete and cut work.
  void Insert(const QString& what) {
    if (read_only_) return;
    qsizetype a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    QString t = text_;
    t.replace(a, b - a, what);
    QString limited = Limit(t);
    // What the limit cut off is taken from the caret's advance. With a limit of 5, adding "XY" at
    // the end of "abcd" makes 6 units, 1 is cut, and the caret goes from 4 to 5.
    qsizetype inserted = what.size() - (t.size() - limited.size());
    text_ = limited;
    anchor_ = caret_ = std::clamp<qsizetype>(a + std::max<qsizetype>(0, inserted), 0, text_.size());
    Changed();
  }

  void Move(qsizetype to, bool extend) {
    // Callers may pass a target one past either end; it is brought into range here.
    caret_ = std::clamp<qsizetype>(to, 0, text_.size());
    if (!extend) anchor_ = caret_;
    follow_caret_ = true;
    Repaint();
  }

  // Returns TRUE when the key was used here. The switch for several lines comes first and takes
  // Enter, Up, Down, Home and End, so in that mode only Escape of the keys below reaches the
  // owner's event.
  BOOL Key(DWORD vk, DWORD mods) {
    bool shift = mods & kModShift, ctrl = mods & kModControl;
    qsizetype a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    auto step = [&](qsizetype from, int dir) {
      qsizetype to = from + dir;
      // Steps over a surrogate pair as one character. With a pair at 1 and 2, going right from 1
      // gives 2, the second half, and so 3; going left from 3 gives 1.
      if (to > 0 && to < text_.size() && text_[to].isLowSurrogate()) to += dir;
      return to;
    };
    if (multi_) {
      switch (vk) {
        case kVkReturn:
          if (!read_only_) Insert(QStringLiteral("\n"));
          return TRUE;
        case kVkUp:
        case kVkDown:
          Move(VerticalStep(vk == kVkUp ? -1 : 1), shift);
          return TRUE;
        case kVkHome:
          Move(ctrl ? 0 : LineStart(LineOf(caret_)), shift);
          return TRUE;
        case kVkEnd:
          Move(ctrl ? text_.size() : LineEnd(LineOf(caret_)), shift);
          return TRUE;
        default:
          break;
      }
    }
    switch (vk) {
      case kVkReturn:
      case kVkEscape:
      case kVkUp:
      case kVkDown: {
        ComPtr<IMVData> rec = Util::Data::CreateMVData();
        rec->Set(kKey, vk);
        Raise(ControlEvent::kEditKey, rec.get());
        // The owner hears each of them; Enter and Escape go on to the window (its default button, its closing).
        return FALSE;
      }
      case kVkLeft:
        // With a selection and no Shift, the arrow only collapses it: for 2 to 5, Left goes to 2
        // and Right to 5.
        Move(a != b && !shift ? a : step(caret_, -1), shift);
        return TRUE;
      case kVkRight:
        Move(a != b && !shift ? b : step(caret_, 1), shift);
        return TRUE;
      case kVkHome:
        Move(0, shift);
        return TRUE;
      case kVkEnd:
        Move(text_.size(), shift);
        return TRUE;
      case kVkBack:
        if (read_only_) return TRUE;
        // With nothing selected, moving the anchor selects the character before the caret, and
        // Insert then removes it, a whole pair included.
        if (a == b && a > 0) anchor_ = step(caret_, -1);
        Insert(QString());
        return TRUE;
      case kVkDelete:
        if (read_only_) return TRUE;
        if (a == b && b < text_.size()) anchor_ = step(caret_, 1);
        Insert(QString());
        return TRUE;
      default:
        break;
    }
    // Plain keys end here unhandled; typed text is inserted from kChar instead.
    if (!ctrl) return FALSE;
    QClipboard* clip = QGuiApplication::clipboard();
    switch (vk) {
      case 'A':
        anchor_ = 0;
        caret_ = text_.size();
        Repaint();
        return TRUE;
      case 'C':
      case 'X':
        // Password text is not put on the clipboard. In a read-only edit cut acts as copy, since
        // Insert refuses the deletion.
        if (a != b && !password_ && clip) clip->setText(text_.mid(a, b - a));
        if (vk == 'X' && a != b) Insert(QString());
        return TRUE;
      case 'V':
        if (clip) {
          QString t = clip->text();
          // Leaves "\n" as the only line break, which WrapText and LineEnd rely on. Pasting
          // "a\r\nb" into one line gives "a b".
          t.remove(u'\r');
          if (!multi_) t.replace(u'\n', u' ');
          Insert(t);
        }
        return TRUE;
      default:
        return FALSE;
    }
  }

  void Changed() {
    // Handlers may release or destroy the edit. The reference keeps the object valid, and the test
    // after the first event stops the second from being raised on a destroyed edit.
    ComPtr<IUnknown> hold(Outer());
    follow_caret_ = true;
    ContentChanged();
    Raise(ControlEvent::kEditChanged);
    if (destroyed()) return;
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kNotify, kNotifyChanged);
    Raise(ControlEvent::kEditNotify, rec.get());
  }

  QString text_, hint_, preedit_;
  QFont font_;
  QColor color_, hint_color_, selection_color_;
  skin::SkinImage normal_, focus_img_;
  // Both stay between 0 and the length of text_; code that replaces the text must set them again.
  qsizetype anchor_ = 0, caret_ = 0;
  // Mutable like the cached layout below, whose key is the text, width and font it was made with.
  mutable int scroll_x_ = 0;
  LONG scroll_y_ = 0;
  bool multi_ = false, bar_ = false, follow_caret_ = false;
  mutable std::unique_ptr<QTextLayout> wrapped_;
  mutable QString wrapped_text_;
  mutable int wrapped_width_ = -1;
  mutable QFont wrapped_font_;
  DWORD max_len_ = 0;
  bool read_only_ = false, password_ = false, focused_ = false, selecting_ = false;
};

}  // namespace

ComPtr<IUnknown> MakeEdit() { return ComPtr<IUnknown>(com::Make<EditNode>()->SelfIdentity()); }

}  // namespace lw
