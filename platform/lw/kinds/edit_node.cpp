// The single-line edit: caret, selection, clipboard, keys and input methods.

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QVariant>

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

class EditNode final : public Kind<ILWEdit> {
 public:
  EditNode() {
    font_ = skin::Theme::Get().Font(QStringLiteral("body"));
    color_ = skin::Theme::Get().Color(QStringLiteral("@text"), Qt::black);
    hint_color_ = skin::Theme::Get().Color(QStringLiteral("@textMuted"), Qt::gray);
    selection_color_ = skin::Theme::Get().Color(QStringLiteral("@accentSoft"), QColor(0xEB, 0xF0, 0xFD));
    Node::SetCursor(u"ibeam");
  }

  HRESULT SetText(std::u16string_view text) override {
    QString t = Limit(ToQ(text));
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
  HRESULT SetSel(LONG start, LONG end) override {
    qsizetype n = text_.size();
    anchor_ = start < 0 ? n : std::min<qsizetype>(start, n);
    caret_ = end < 0 ? n : std::min<qsizetype>(end, n);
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

  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    int n = 0;
    QColor c;
    if (key == u"text") return SetText(ToU16(v));
    if (key == u"defaulttext") return SetDefaultText(ToU16(v));
    if (key == u"readonly") return ParseBool(v, &b) ? SetReadOnly(b) : E_INVALIDARG;
    if (key == u"password") return ParseBool(v, &b) ? SetPassword(b) : E_INVALIDARG;
    if (key == u"maxlength") return ParseInt(v, &n) && n >= 0 ? SetMaxLength(static_cast<DWORD>(n)) : E_INVALIDARG;
    if (key == u"font") {
      font_ = skin::Theme::Get().Font(v);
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
      skin::SkinImage& img = key == u"normalimage" ? normal_ : focus_img_;
      img = skin::SkinImage();
      if (!v.isEmpty() && !img.Load(v, WindowNode::DevicePixelRatio())) {
        LastAttributeError() = QStringLiteral("image not found: ") + v;
        return kErrImageMissing;
      }
      Repaint();
      return S_OK;
    }
    return Node::ApplyAttribute(key, v);
  }

  bool AcceptsFocus() const override { return EnabledInTree(); }
  bool WantsInputMethod() const override { return !read_only_; }
  void FocusChanged(bool focused) override {
    focused_ = focused;
    preedit_.clear();
    Repaint();
  }
  void InputMethod(const QString& commit, const QString& preedit) override {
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
        QRect r = TextArea(QRect(WindowOrigin(), rect().size()));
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
  SIZE MeasureContent(LONG cw, LONG) override {
    QFontMetrics fm(font_);
    LONG w = std::max<LONG>(kMinWidth, fm.horizontalAdvance(Shown()) + 2);
    return SIZE{cw >= 0 ? std::min(w, cw) : w, fm.height()};
  }

  void PaintContent(QPainter& p, const QRect& r) override {
    const skin::SkinImage& frame = focused_ && !focus_img_.IsNull() ? focus_img_ : normal_;
    if (!frame.IsNull()) frame.Draw(&p, r);
    QRect area = TextArea(r);
    QFontMetrics fm(font_);
    int caret_x = XOf(caret_);
    if (caret_x - scroll_x_ > area.width() - 1) scroll_x_ = caret_x - area.width() + 1;
    if (caret_x - scroll_x_ < 0) scroll_x_ = caret_x;
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    int baseline = area.top() + (area.height() - fm.height()) / 2 + fm.ascent();
    int x0 = area.left() - scroll_x_;
    if (text_.isEmpty() && preedit_.isEmpty()) {
      p.setFont(font_);
      p.setPen(hint_color_);
      p.drawText(QPoint(area.left(), baseline), hint_);
    } else {
      qsizetype a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
      if (a != b) {
        p.fillRect(QRect(x0 + XOf(a), area.top(), XOf(b) - XOf(a), area.height()), selection_color_);
      }
      QString shown = Shown();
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
        if (!read_only_ && e->x >= 0x20) {
          Insert(QString(QChar(static_cast<char16_t>(e->x))));
          *handled = TRUE;
        }
        break;
      case FrameEvent::kLeftDown:
        caret_ = IndexAt(e->x);
        if (!(e->modifiers & kModShift)) anchor_ = caret_;
        selecting_ = true;
        Repaint();
        break;
      case FrameEvent::kMouseMove:
        if (selecting_) {
          caret_ = IndexAt(e->x);
          Repaint();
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
  QString Shown() const { return password_ ? QString(text_.size(), QChar(0x2022)) : text_; }
  QString Limit(const QString& t) const {
    if (max_len_ == 0 || static_cast<DWORD>(t.size()) <= max_len_) return t;
    qsizetype n = max_len_;
    if (n > 0 && t[n - 1].isHighSurrogate()) --n;  // never cut a pair in two
    return t.left(n);
  }
  QRect TextArea(const QRect& r) const {
    QMargins pad = padding_.isNull() ? QMargins(4, 2, 4, 2) : padding_;
    return r.marginsRemoved(pad);
  }
  int XOf(qsizetype index) const { return QFontMetrics(font_).horizontalAdvance(Shown().left(index)); }
  qsizetype IndexAt(LONG x) const {
    QRect area = TextArea(QRect(QPoint(0, 0), rect().size()));
    int want = x - area.left() + scroll_x_;
    QString s = Shown();
    QFontMetrics fm(font_);
    for (qsizetype i = 0; i < s.size(); ++i) {
      int mid = (fm.horizontalAdvance(s.left(i)) + fm.horizontalAdvance(s.left(i + 1))) / 2;
      if (want < mid) return i;
    }
    return s.size();
  }

  void Insert(const QString& what) {
    if (read_only_) return;
    qsizetype a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    QString t = text_;
    t.replace(a, b - a, what);
    QString limited = Limit(t);
    qsizetype inserted = what.size() - (t.size() - limited.size());
    text_ = limited;
    anchor_ = caret_ = std::clamp<qsizetype>(a + std::max<qsizetype>(0, inserted), 0, text_.size());
    Changed();
  }

  void Move(qsizetype to, bool extend) {
    caret_ = std::clamp<qsizetype>(to, 0, text_.size());
    if (!extend) anchor_ = caret_;
    Repaint();
  }

  BOOL Key(DWORD vk, DWORD mods) {
    bool shift = mods & kModShift, ctrl = mods & kModControl;
    qsizetype a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    auto step = [&](qsizetype from, int dir) {
      qsizetype to = from + dir;
      if (to > 0 && to < text_.size() && text_[to].isLowSurrogate()) to += dir;
      return to;
    };
    switch (vk) {
      case kVkReturn:
      case kVkEscape:
      case kVkUp:
      case kVkDown: {
        ComPtr<IMVData> rec = Util::Data::CreateMVData();
        rec->Set(kKey, vk);
        Raise(ControlEvent::kEditKey, rec.get());
        return vk == kVkReturn;
      }
      case kVkLeft:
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
        if (a != b && !password_ && clip) clip->setText(text_.mid(a, b - a));
        if (vk == 'X' && a != b) Insert(QString());
        return TRUE;
      case 'V':
        if (clip) {
          QString t = clip->text();
          t.replace(u'\n', u' ').remove(u'\r');
          Insert(t);
        }
        return TRUE;
      default:
        return FALSE;
    }
  }

  void Changed() {
    ComPtr<IUnknown> hold(Outer());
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
  qsizetype anchor_ = 0, caret_ = 0;
  mutable int scroll_x_ = 0;
  DWORD max_len_ = 0;
  bool read_only_ = false, password_ = false, focused_ = false, selecting_ = false;
};

}  // namespace

ComPtr<IUnknown> MakeEdit() { return ComPtr<IUnknown>(com::Make<EditNode>()->SelfIdentity()); }

}  // namespace lw
