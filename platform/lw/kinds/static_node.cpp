// Plain text and image controls.

#include <QPainter>
#include <algorithm>
#include <map>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/lw/core/kind.h"
#include "platform/lw/core/kinds.h"
#include "platform/lw/core/text_block.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"

namespace lw {

namespace {

// Both controls here work the same way: setters and ApplyAttribute store state, then call
// ContentChanged when the measured size may differ, or Repaint when only the pixels do.
// MeasureContent then reports the size and PaintContent draws inside the padding. The text control
// takes its options for measuring, counting lines and painting from one function, so the three
// agree on the layout. A click reaches DefaultEvent and goes out as a control event only while the
// control is enabled in its tree.
class StaticNode final : public Kind<ILWStatic> {
 public:
  // The starting font and colour are copied from the theme once, while the disabled colour is
  // looked up at each paint.
  StaticNode() {
    font_ = skin::Theme::Get().Font(QStringLiteral("body"));
    color_ = skin::Theme::Get().Color(QStringLiteral("@text"), Qt::black);
  }

  HRESULT SetText(std::u16string_view text) override {
    QString t = ToQ(text);
    // The same text again reports no content change, so sizes already measured stay in use.
    if (t == text_) return S_OK;
    text_ = t;
    ContentChanged();
    return S_OK;
  }
  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ToU16(text_);
    return S_OK;
  }
  HRESULT SetTextColor(COLORREF argb) override {
    color_ = FromArgb(argb);
    Repaint();
    return S_OK;
  }
  HRESULT GetTextColor(COLORREF* out) override {
    if (!out) return E_POINTER;
    *out = ToArgb(color_);
    return S_OK;
  }
  HRESULT SetFont(std::u16string_view name) override {
    // This replaces the whole font, so a size or weight set earlier is lost. Set the font first,
    // then fontsize and bold.
    font_ = skin::Theme::Get().Font(ToQ(name));
    ContentChanged();
    return S_OK;
  }
  HRESULT SetFontSize(LONG pixels) override {
    if (pixels <= 0) return E_INVALIDARG;
    font_.setPixelSize(pixels);
    ContentChanged();
    return S_OK;
  }
  HRESULT SetBold(BOOL bold) override {
    font_.setBold(bold);
    ContentChanged();
    return S_OK;
  }
  HRESULT SetTextFlags(DWORD flags) override {
    flags_ = flags;
    ContentChanged();
    return S_OK;
  }
  HRESULT GetTextFlags(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = flags_;
    return S_OK;
  }
  HRESULT SetMaxLines(DWORD lines) override {
    max_lines_ = static_cast<int>(lines);
    ContentChanged();
    return S_OK;
  }
  HRESULT GetLineCount(DWORD* out) override {
    if (!out) return E_POINTER;
    int lines = 0;
    // Measured afresh, because the cache keeps sizes and not line counts. The answer holds for the
    // present rectangle: 200 wide with a padding of 10 on each side measures at 180.
    MeasureText(text_, font_, rect().width() - padding_.left() - padding_.right(), Options(), &lines);
    *out = static_cast<DWORD>(lines);
    return S_OK;
  }

  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    int n = 0;
    QColor c;
    if (key == u"text") return SetText(ToU16(v));
    if (key == u"color") {
      if (!ParseColor(v, &c)) return E_INVALIDARG;
      color_ = c;
      Repaint();
      return S_OK;
    }
    if (key == u"font") return SetFont(ToU16(v));
    if (key == u"fontsize") return ParseInt(v, &n) ? SetFontSize(n) : E_INVALIDARG;
    if (key == u"bold") return ParseBool(v, &b) ? SetBold(b) : E_INVALIDARG;
    if (key == u"singleline" || key == u"ellipsis") {
      if (!ParseBool(v, &b)) return E_INVALIDARG;
      // Only the named bit changes: ellipsis="false" on a single-line text leaves it single-line.
      DWORD bit = key == u"singleline" ? kTextSingleLine : kTextEndEllipsis;
      return SetTextFlags(b ? (flags_ | bit) : (flags_ & ~bit));
    }
    if (key == u"align") {
      // Both bits are cleared first, so "center" after "right" does not leave the two set
      // together. Any other value leaves neither.
      DWORD f = flags_ & ~DWORD{kTextCenter | kTextRight};
      if (v == u"center") f |= kTextCenter;
      if (v == u"right") f |= kTextRight;
      return SetTextFlags(f);
    }
    // A negative number is refused before the cast, which would turn -1 into 4294967295.
    if (key == u"maxlines") return ParseInt(v, &n) && n >= 0 ? SetMaxLines(static_cast<DWORD>(n)) : E_INVALIDARG;
    return Node::ApplyAttribute(key, v);
  }

 protected:
  SIZE MeasureContent(LONG cw, LONG) override {
    auto it = cache_.find(cw);
    if (it == cache_.end()) {
      // At most nine widths are kept; a tenth different one empties the map and starts again,
      // which bounds it while a window is being resized.
      if (cache_.size() > 8) cache_.clear();
      QSize s = MeasureText(text_, font_, cw, Options());
      it = cache_.emplace(cw, SIZE{s.width(), s.height()}).first;
    }
    return it->second;
  }
  // The width is the only key, so the stored sizes hold only as long as text, font and options
  // stay the same. A change to one of them must lead here.
  void DropMeasureCache() override { cache_.clear(); }
  void PaintContent(QPainter& p, const QRect& r) override {
    QColor c = EnabledInTree() ? color_ : skin::Theme::Get().Color(QStringLiteral("@textDisabled"), Qt::gray);
    kept_.Draw(p, r.marginsRemoved(padding_), text_, font_, c, Options(), flags_ & kTextVCenter);
  }
  void DefaultEvent(LWEvent* e, BOOL*, LRESULT*) override {
    if (e->id == FrameEvent::kClick && EnabledInTree()) {
      Raise(ControlEvent::kStaticClick);
      // A listener of the first event may destroy the control, so the second is raised only if it
      // still stands.
      if (!destroyed()) Raise(ControlEvent::kClick);
    }
  }

 private:
  TextOptions Options() const {
    TextOptions o;
    o.single_line = flags_ & kTextSingleLine;
    o.ellipsis = flags_ & kTextEndEllipsis;
    o.max_lines = max_lines_;
    // SetTextFlags takes flags unchecked, so both bits can be set; centre then wins over right.
    o.align = (flags_ & kTextCenter) ? 1 : (flags_ & kTextRight) ? 2 : 0;
    return o;
  }

  QString text_;
  QFont font_;
  QColor color_;
  DWORD flags_ = kTextWordBreak;
  int max_lines_ = 0;
  std::map<LONG, SIZE> cache_;
  KeptText kept_;  // the text as the last paint laid it out
};

// Shows a picture whose own size is its measured size. Stretching, fitting and alpha affect only
// the drawing, so changing them needs a repaint but no new layout.
class ImageStaticNode final : public Kind<ILWImageStatic> {
 public:
  HRESULT SetImage(std::u16string_view image) override {
    // The name is kept even if loading fails, so GetImage returns what was asked for.
    ref_ = image;
    HRESULT hr = S_OK;
    if (!LoadSkinImage(&image_, ToQ(image))) {
      Util::LW::Log(2, u"image not found: " + ref_);
      hr = kErrImageMissing;
    }
    ContentChanged();
    return hr;
  }
  HRESULT GetImage(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ref_;
    return S_OK;
  }
  HRESULT GetImageSize(SIZE* out) override {
    if (!out) return E_POINTER;
    QSize s = image_.IsNull() ? QSize() : image_.Size();
    *out = SIZE{s.width(), s.height()};
    return S_OK;
  }
  HRESULT SetImageAlpha(BYTE alpha) override {
    image_alpha_ = alpha;
    Repaint();
    return S_OK;
  }
  HRESULT SetStretch(BOOL stretch) override {
    stretch_ = stretch;
    Repaint();
    return S_OK;
  }
  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    if (key == u"image") return SetImage(ToU16(v));
    if (key == u"stretch") return ParseBool(v, &b) ? SetStretch(b) : E_INVALIDARG;
    if (key == u"fit") {
      if (!ParseBool(v, &b)) return E_INVALIDARG;
      fit_ = b;
      Repaint();
      return S_OK;
    }
    return Node::ApplyAttribute(key, v);
  }

 protected:
  SIZE MeasureContent(LONG, LONG) override {
    QSize s = image_.IsNull() ? QSize() : image_.Size();
    return SIZE{s.width(), s.height()};
  }
  void PaintContent(QPainter& p, const QRect& r) override {
    if (image_.IsNull()) return;
    QRect area = r.marginsRemoved(padding_);
    QRectF target = area;
    // Stretching wins over fitting, and it is on by default, so "fit" has an effect only with
    // stretch="false". A 200 by 80 picture in a 100 by 50 area has ratios 0.5 and 0.625; the
    // smaller gives 100 by 40. The cap of 1.0 keeps small pictures from growing.
    if (!stretch_) {
      QSizeF s = image_.Size();
      // A fitted picture larger than the place shrinks to it whole, keeping its shape.
      if (fit_ && s.width() > 0 && s.height() > 0)
        s *= std::min({1.0, area.width() / s.width(), area.height() / s.height()});
      // Centres the picture in the area. One that is larger and not fitted gets a negative offset
      // and reaches past both sides equally.
      target = QRectF(area.left() + (area.width() - s.width()) / 2.0, area.top() + (area.height() - s.height()) / 2.0,
                      s.width(), s.height());
    }
    image_.Draw(&p, target, image_alpha_ / 255.0);
  }
  void DefaultEvent(LWEvent* e, BOOL*, LRESULT*) override {
    if (e->id == FrameEvent::kClick && EnabledInTree()) Raise(ControlEvent::kClick);
  }

 private:
  std::u16string ref_;
  skin::SkinImage image_;
  BYTE image_alpha_ = 255;
  BOOL stretch_ = TRUE;
  bool fit_ = false;  // "fit": not stretched, a larger picture is shown whole
};

}  // namespace

// The classes are local to this file, so other files create these controls through the two makers.
ComPtr<IUnknown> MakeStatic() { return ComPtr<IUnknown>(com::Make<StaticNode>()->SelfIdentity()); }
ComPtr<IUnknown> MakeImageStatic() { return ComPtr<IUnknown>(com::Make<ImageStaticNode>()->SelfIdentity()); }

}  // namespace lw
