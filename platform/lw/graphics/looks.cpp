// Colour fills and drawables: looks that a frame takes as its background and
// that code draws on canvases (a button drawn by code keeps one per state).

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/lw/api/graphics.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/graphics/element_kind.h"
#include "platform/lw/graphics/paintable.h"
#include "platform/lw/rich/registrar.h"
#include "platform/lw/skin/skin_image.h"

namespace lw {
namespace {

// Provides two kinds of look, a plain colour fill and a drawable that shows an image or else a
// filled, bordered box. Setters and layout attributes only store values; the painting happens in
// PaintInto, which a frame can call with its own painter and which Draw reaches through a canvas.
// Both kinds share one routine for rounded boxes, and they fold the requested opacity into the one
// the painter already has.
constexpr LONG kMaxRadius = 512;
constexpr LONG kMaxBorder = 64;

void FillRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border,
                 qreal border_width) {
  p.save();
  // Smoothing is switched on only for curves and borders, so a plain rectangle keeps hard edges at
  // fractional positions.
  p.setRenderHint(QPainter::Antialiasing, radius > 0 || border_width > 0);
  p.setBrush(fill.alpha() ? QBrush(fill) : Qt::NoBrush);
  if (border_width > 0 && border.alpha()) {
    p.setPen(QPen(border, border_width));
  } else {
    p.setPen(Qt::NoPen);
  }
  // A pen straddles the outline: keep it inside the rectangle.
  const qreal inset = border_width > 0 ? border_width / 2 : 0;
  // With a border of 4 on a 100 x 40 rectangle the inset is 2 and the box is 96 x 36; the pen then
  // reaches 2 outwards, exactly to the edge.
  const QRectF box = r.adjusted(inset, inset, -inset, -inset);
  if (radius > 0) {
    p.drawRoundedRect(box, radius, radius);
  } else {
    p.drawRect(box);
  }
  p.restore();
}

/// Paints a paintable on one of the framework's canvases.
HRESULT DrawOn(const Paintable& look, ILWCanvas* canvas, const RECT& rect, qreal opacity) {
  const QRectF target(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return PaintOnCanvas(canvas, [&](QPainter& p) { look.PaintInto(p, target, opacity); }) ? S_OK : E_INVALIDARG;
}

class ColorFillObject final : public ElementKind<ILWColorFill>, public Paintable {
 public:
  HRESULT SetColor(COLORREF argb) override {
    color_ = argb;
    Repaint();
    return S_OK;
  }
  HRESULT GetColor(COLORREF* out) override {
    if (!out) return E_POINTER;
    *out = color_;
    return S_OK;
  }
  HRESULT SetCornerRadius(LONG radius) override {
    if (radius < 0 || radius > kMaxRadius) return E_INVALIDARG;
    radius_ = radius;
    return S_OK;
  }
  HRESULT Draw(ILWCanvas* canvas, const RECT& rect) override { return DrawOn(*this, canvas, rect, 1.0); }

  void PaintInto(QPainter& p, const QRectF& r, qreal opacity) const override {
    // The alpha is the top byte: 0x00FF0000 paints nothing and 0x80FF0000 paints at about half
    // strength. A new fill starts at 0 and so is invisible.
    if (!(color_ >> 24)) return;
    p.save();
    // setOpacity replaces the old value, so the two are multiplied: a look at 0.5 inside a parent
    // at 0.5 paints at 0.25.
    p.setOpacity(p.opacity() * opacity);
    FillRounded(p, r, radius_, FromArgb(color_), QColor(), 0);
    p.restore();
  }

  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    QColor c;
    int n = 0;
    if (key == u"color") return ParseColor(v, &c) ? SetColor(ToArgb(c)) : E_INVALIDARG;
    if (key == u"radius") return ParseInt(v, &n) ? SetCornerRadius(n) : E_INVALIDARG;
    return Node::ApplyAttribute(key, v);
  }

 private:
  COLORREF color_ = 0;
  LONG radius_ = 0;
};

class DrawableObject final : public ElementKind<ILWDrawable>, public Paintable {
 public:
  HRESULT LoadImage(std::u16string_view path) override {
    skin::SkinImage img;
    // Loading into a local image keeps the current look when the file is missing. An empty path
    // skips the load and stores an empty image, which brings the fill and border back.
    if (!path.empty() && !img.Load(ToQ(path), WindowNode::DevicePixelRatio())) {
      Util::LW::Log(2, u"drawable: image not found: " + std::u16string(path));
      return kErrImageMissing;
    }
    image_ = img;
    Repaint();
    return S_OK;
  }
  HRESULT SetFillColor(COLORREF argb) override {
    fill_ = argb;
    Repaint();
    return S_OK;
  }
  // Colour and width are stored together, and a width outside 0 to 64 changes neither.
  HRESULT SetBorder(COLORREF argb, LONG width) override {
    if (width < 0 || width > kMaxBorder) return E_INVALIDARG;
    border_ = argb;
    border_width_ = width;
    Repaint();
    return S_OK;
  }
  HRESULT SetCornerRadius(LONG radius) override {
    if (radius < 0 || radius > kMaxRadius) return E_INVALIDARG;
    radius_ = radius;
    return S_OK;
  }
  HRESULT GetNaturalSize(SIZE* out) override {
    if (!out) return E_POINTER;
    // A default QSize is -1 x -1, so a drawable without an image gives 0 x 0 explicitly.
    const QSize s = image_.IsNull() ? QSize(0, 0) : image_.Size();
    *out = SIZE{s.width(), s.height()};
    return S_OK;
  }
  HRESULT Draw(ILWCanvas* canvas, const RECT& rect, BYTE alpha) override {
    return DrawOn(*this, canvas, rect, alpha / 255.0);
  }

  void PaintInto(QPainter& p, const QRectF& r, qreal opacity) const override {
    // An image takes the place of the whole box: fill, border and corner radius have no effect
    // while one is set.
    if (!image_.IsNull()) {
      image_.Draw(&p, r, opacity);
      return;
    }
    p.save();
    p.setOpacity(p.opacity() * opacity);
    FillRounded(p, r, radius_, FromArgb(fill_), FromArgb(border_), border_width_);
    p.restore();
  }

  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    QColor c;
    int n = 0;
    if (key == u"image" || key == u"src") return LoadImage(ToU16(v));
    if (key == u"color" || key == u"fill") return ParseColor(v, &c) ? SetFillColor(ToArgb(c)) : E_INVALIDARG;
    // Passing the current width along lets the two border attributes come in either order without
    // one undoing the other.
    if (key == u"bordercolor") return ParseColor(v, &c) ? SetBorder(ToArgb(c), border_width_) : E_INVALIDARG;
    if (key == u"borderwidth") return ParseInt(v, &n) ? SetBorder(border_, n) : E_INVALIDARG;
    if (key == u"radius") return ParseInt(v, &n) ? SetCornerRadius(n) : E_INVALIDARG;
    return Node::ApplyAttribute(key, v);
  }

 private:
  skin::SkinImage image_;
  COLORREF fill_ = 0, border_ = 0;
  LONG border_width_ = 0, radius_ = 0;
};

const KindRegistrar kColorFillKind{ILWColorFill::kIid, u"colorfill",
                                   [] { return ComPtr<IUnknown>(com::Make<ColorFillObject>()->SelfIdentity()); }};
const KindRegistrar kDrawableKind{ILWDrawable::kIid, u"drawable",
                                  [] { return ComPtr<IUnknown>(com::Make<DrawableObject>()->SelfIdentity()); }};

}  // namespace
}  // namespace lw
