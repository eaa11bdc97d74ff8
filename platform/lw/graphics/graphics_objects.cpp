// Fonts, text formats, images and canvases: drawing objects that are elements
// too, so that a layout can hold them as parentless nodes found by name.

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <limits>

#include "platform/lw/api/graphics.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/api/text.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/text_block.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/graphics/element_kind.h"
#include "platform/lw/graphics/font_object.h"
#include "platform/lw/graphics/paintable.h"
#include "platform/lw/rich/registrar.h"
#include "platform/lw/skin/skin_image.h"
#include "platform/lw/skin/theme.h"

namespace lw {
namespace {

// Supplies layouts and code with fonts, text formats, images and off-screen canvases. Names
// resolve through the theme into fonts held by value, so a text format given a font element keeps
// a copy and misses later changes to it. Images keep their pixels and load state in a shared core,
// which lets one take over another's picture. Drawing goes through PaintOnCanvas, which finds the
// canvas base behind an interface and runs a callback with its painter. An off-screen canvas needs
// Create first; until then drawing, clearing and filtering fail.
constexpr DWORD kPictureNone = 0, kPictureLoaded = 1, kPictureFailed = 2;

// A type-scale name, or a style that names a font ("com.mirevo.skrib:infoFont").
bool FontByName(const QString& name, QFont* font, QColor* color) {
  // A style wins over a type-scale name spelled the same. The font is written only once a name is
  // found, so a false return leaves it unchanged.
  const auto& theme = skin::Theme::Get();
  if (const skin::Style* s = theme.FindStyle(name)) {
    *font = theme.Font(s->Value(QStringLiteral("font"), QStringLiteral("body")));
    bool ok = false;
    // The size overrides the theme's only when the whole value is a positive number: "14" sets 14
    // pixels, while "0" or "14px" keeps the named font's size.
    if (int px = s->Value(QStringLiteral("fontSize")).toInt(&ok); ok && px > 0) font->setPixelSize(px);
    if (s->Value(QStringLiteral("bold")) == u"true") font->setBold(true);
    if (s->Value(QStringLiteral("underline")) == u"true") font->setUnderline(true);
    if (color) {
      const QColor c = theme.Color(s->Value(QStringLiteral("color")));
      if (c.isValid()) *color = c;
    }
    return true;
  }
  if (!theme.HasFont(name)) return false;
  *font = theme.Font(name);
  return true;
}

class FontObject final : public ElementKind<ILWFont> {
 public:
  FontObject() { font_ = skin::Theme::Get().Font(QStringLiteral("body")); }
  const QFont& font() const { return font_; }

  HRESULT LoadFont(std::u16string_view name) override {
    if (!FontByName(ToQ(name), &font_, nullptr)) {
      Util::LW::Log(2, u"font: unknown font or style " + std::u16string(name));
      return E_INVALIDARG;
    }
    return S_OK;
  }
  HRESULT SetFontFamily(std::u16string_view family) override {
    // This replaces the whole family list; Qt turns to the second entry for characters the first
    // family lacks.
    font_.setFamilies({ToQ(family), QStringLiteral("Noto Color Emoji")});
    return S_OK;
  }
  HRESULT SetPixelSize(LONG pixels) override {
    // Qt would ignore a pixel size of zero or less with just a warning, so the error is returned
    // here.
    if (pixels <= 0) return E_INVALIDARG;
    font_.setPixelSize(pixels);
    return S_OK;
  }
  HRESULT SetBold(BOOL bold) override {
    font_.setBold(bold);
    return S_OK;
  }
  HRESULT SetUnderline(BOOL underline) override {
    font_.setUnderline(underline);
    return S_OK;
  }
  HRESULT GetPixelSize(LONG* out) override {
    if (!out) return E_POINTER;
    *out = font_.pixelSize();
    return S_OK;
  }
  // The height is ascent plus descent, without the leading between lines: 12 above the baseline
  // and 4 below give 16.
  HRESULT GetLineHeight(LONG* out) override {
    if (!out) return E_POINTER;
    *out = QFontMetrics(font_).height();
    return S_OK;
  }
  // Order matters: "font" replaces the whole font, so a size, family or bold given before it is
  // lost, while one given after it refines the named font.
  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    bool b = false;
    int n = 0;
    if (key == u"font") return LoadFont(ToU16(v));
    if (key == u"family") return SetFontFamily(ToU16(v));
    if (key == u"size" || key == u"fontsize") return ParseInt(v, &n) ? SetPixelSize(n) : E_INVALIDARG;
    if (key == u"bold") return ParseBool(v, &b) ? SetBold(b) : E_INVALIDARG;
    if (key == u"underline") return ParseBool(v, &b) ? SetUnderline(b) : E_INVALIDARG;
    return Node::ApplyAttribute(key, v);
  }

 private:
  QFont font_;
};

}  // namespace

// The pointer leads into the element: it adds no reference, is valid only while the element lives,
// and shows later changes to its font. The function stands outside the unnamed namespaces so that
// other sources can link to it.
const QFont* FontOfObject(ILWFont* font) {
  auto* f = font ? dynamic_cast<FontObject*>(Node::From(font)) : nullptr;
  return f ? &f->font() : nullptr;
}

namespace {

class CanvasObject;

/// What every image kind shares: the pixels, the load state and the drawing.
class ImageCore : public Paintable {
 public:
  const skin::SkinImage& image() const { return image_; }
  void Take(const QImage& img) {
    image_.SetImage(img);
    state_ = img.isNull() ? kPictureFailed : kPictureLoaded;
  }
  void PaintInto(QPainter& p, const QRectF& r, qreal opacity) const override {
    if (!image_.IsNull()) image_.Draw(&p, r, opacity);
  }

 protected:
  skin::SkinImage image_;
  DWORD state_ = kPictureNone;
};

template <class I>
class ImageObjectT : public ElementKind<I>, public ImageCore {
 public:
  HRESULT LoadFromFile(std::u16string_view path) override {
    if (!image_.Load(ToQ(path), WindowNode::DevicePixelRatio())) {
      state_ = kPictureFailed;
      Util::LW::Log(2, u"image not found: " + std::u16string(path));
      return kErrImageMissing;
    }
    state_ = kPictureLoaded;
    this->Repaint();
    return S_OK;
  }
  HRESULT LoadFromMemory(const BYTE* data, DWORD size) override {
    QImage img;
    // The length goes to Qt as an int, and a size above 2147483647 would not fit. Null, empty or
    // undecodable data sets the failed state and leaves the earlier pixels in place.
    if (!data || !size || size > static_cast<DWORD>(std::numeric_limits<int>::max()) ||
        !img.loadFromData(data, static_cast<int>(size))) {
      state_ = kPictureFailed;
      return E_FAIL;
    }
    Take(img);
    return S_OK;
  }
  HRESULT GetPictureState(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = state_;
    return S_OK;
  }
  HRESULT GetImageSize(SIZE* out) override {
    if (!out) return E_POINTER;
    const QSize s = image_.Size();
    *out = SIZE{s.width(), s.height()};
    return S_OK;
  }
  HRESULT Draw(ILWCanvas* canvas, const RECT& rect, BYTE alpha) override {
    if (image_.IsNull()) return canvas ? E_UNEXPECTED : E_INVALIDARG;
    const QRectF target(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return PaintOnCanvas(canvas, [&](QPainter& p) { image_.Draw(&p, target, alpha / 255.0); }) ? S_OK : E_INVALIDARG;
  }
  HRESULT SetTexture(ILWImage* texture) override {
    // The cast looks for the shared core, not for this object's own class, so a source of the
    // other image kind works too.
    auto* other = dynamic_cast<ImageCore*>(Node::From(texture));
    if (!other) return E_INVALIDARG;
    ImageCore& self = *this;
    // Assigning through the core copies pixels and load state and leaves the element part alone.
    if (other != &self) self = *other;
    return S_OK;
  }
  HRESULT SaveToFile(std::u16string_view path) override {
    return !image_.IsNull() && image_.Image().save(ToQ(path), "PNG") ? S_OK : E_FAIL;
  }
  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    if (key == u"image" || key == u"src" || key == u"path") return LoadFromFile(ToU16(v));
    return Node::ApplyAttribute(key, v);
  }
};

using ImageObject = ImageObjectT<ILWImage>;

class MemoryImageObject final : public ImageObjectT<ILWMemoryImage> {
 public:
  HRESULT LoadFromPixels(LONG width, LONG height, LONG stride, const BYTE* pixels) override {
    constexpr LONG kMaxSide = 16384;
    // A pixel takes four bytes, so a row of 100 needs a stride of at least 400; a larger one
    // allows padded rows. The side limit is tested first and keeps width * 4 at 65536 or less, so
    // the product cannot overflow.
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || stride < width * 4) {
      return E_INVALIDARG;
    }
    // The caller keeps its buffer: the pixels are copied.
    QImage view(pixels, width, height, stride, QImage::Format_ARGB32);
    Take(view.copy());
    return S_OK;
  }
};

class CanvasObject final : public CanvasBase {
 public:
  QImage& surface() { return surface_; }

  HRESULT Create(LONG width, LONG height) override {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return E_INVALIDARG;
    surface_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage does not initialise its pixels; without this fill the canvas would start with
    // leftover memory.
    surface_.fill(Qt::transparent);
    return S_OK;
  }
  HRESULT GetSize(SIZE* out) override {
    if (!out) return E_POINTER;
    *out = SIZE{surface_.width(), surface_.height()};
    return S_OK;
  }
  HRESULT Clear(COLORREF argb) override {
    if (surface_.isNull()) return E_UNEXPECTED;
    surface_.fill(FromArgb(argb));
    return S_OK;
  }
  bool WithPainter(const std::function<void(QPainter&)>& draw) override {
    if (surface_.isNull()) return false;
    QPainter p(&surface_);
    draw(p);
    return true;
  }
  HRESULT Filter(DWORD filter, LONG amount) override {
    if (surface_.isNull()) return E_UNEXPECTED;
    switch (filter) {
      case kFilterGrey:
        for (int y = 0; y < surface_.height(); ++y) {
          // scanLine detaches pixels shared with another QImage. The cast relies on the 32-bit
          // format that Create and the other filters keep.
          auto* line = reinterpret_cast<QRgb*>(surface_.scanLine(y));
          for (int x = 0; x < surface_.width(); ++x) {
            // The grey weights add up to one, so the grey of a premultiplied pixel stays within
            // its alpha. Channels 200, 100, 50 give (200 * 11 + 100 * 16 + 50 * 5) / 32 = 126.
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
          }
        }
        return S_OK;
      case kFilterBlur: {
        if (amount <= 0) return S_OK;
        // Down and up again: a soft blur whose radius grows with the factor.
        const int f = std::clamp<int>(static_cast<int>(amount), 1, 32);
        // A 100 x 50 surface with an amount of 8 shrinks to 12 x 6 before it grows back. The floor
        // of 1 is for small surfaces: 20 / 32 would be 0, and scaling to an empty size gives a
        // null image.
        const QSize small(std::max(1, surface_.width() / f), std::max(1, surface_.height() / f));
        // surface_.size() still gives the old size here, as the assignment comes last. Converting
        // back keeps the format that the grey filter expects.
        surface_ = surface_.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .scaled(surface_.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return S_OK;
      }
      case kFilterOpacity: {
        // Fading needs a fresh transparent image, since drawing the surface over itself would not
        // thin it. An amount of 128 gives an opacity of about 0.5; values outside 0 to 255 are
        // clamped.
        QImage out(surface_.size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setOpacity(std::clamp<LONG>(amount, 0, 255) / 255.0);
        p.drawImage(0, 0, surface_);
        p.end();
        surface_ = out;
        return S_OK;
      }
      default:
        return E_INVALIDARG;
    }
  }
  HRESULT ToTexture(ILWImage** out) override;

 private:
  QImage surface_;
};

HRESULT CanvasObject::ToTexture(ILWImage** out) {
  if (!out) return E_POINTER;
  if (surface_.isNull()) return E_UNEXPECTED;
  ComPtr<ImageObject> img = com::Make<ImageObject>();
  img->Take(surface_);
  return img->QueryInterface(ILWImage::kIid, reinterpret_cast<void**>(out));
}

class TextFormatObject final : public ElementKind<ILWTextFormat> {
 public:
  TextFormatObject() {
    font_ = skin::Theme::Get().Font(QStringLiteral("body"));
    color_ = skin::Theme::Get().Color(QStringLiteral("@text"), Qt::black);
  }
  HRESULT SetFont(ILWFont* font) override {
    auto* f = dynamic_cast<FontObject*>(Node::From(font));
    if (!f) return E_INVALIDARG;
    font_ = f->font();
    return S_OK;
  }
  HRESULT LoadFont(std::u16string_view name) override {
    // The colour is passed too, so a style that has one also recolours the text, while a
    // type-scale name changes the font alone.
    if (!FontByName(ToQ(name), &font_, &color_)) {
      Util::LW::Log(2, u"text format: unknown font or style " + std::u16string(name));
      return E_INVALIDARG;
    }
    return S_OK;
  }
  HRESULT SetColor(COLORREF argb) override {
    color_ = FromArgb(argb);
    return S_OK;
  }
  HRESULT GetColor(COLORREF* out) override {
    if (!out) return E_POINTER;
    *out = ToArgb(color_);
    return S_OK;
  }
  HRESULT SetFlags(DWORD flags) override {
    flags_ = flags;
    return S_OK;
  }
  HRESULT SetText(std::u16string_view text) override {
    text_ = ToQ(text);
    return S_OK;
  }
  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = ToU16(text_);
    return S_OK;
  }
  // A negative width is passed on as -1, and a negative height leaves the result uncapped: text 60
  // high measures 40 with a height of 40, and 60 with -1.
  HRESULT Measure(LONG width, LONG height, SIZE* out) override {
    if (!out) return E_POINTER;
    const QSize s = MeasureText(text_, font_, width < 0 ? -1 : width, Options());
    *out = SIZE{s.width(), height >= 0 ? std::min<LONG>(s.height(), height) : s.height()};
    return S_OK;
  }
  HRESULT Draw(ILWCanvas* canvas, const RECT& r) override {
    const QRect target(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return PaintOnCanvas(
               canvas,
               [&](QPainter& p) { lw::DrawText(p, target, text_, font_, color_, Options(), flags_ & kTextVCenter); })
               ? S_OK
               : E_INVALIDARG;
  }
  HRESULT ApplyAttribute(const QString& key, const QString& v) override {
    QColor c;
    int n = 0;
    if (key == u"font") return LoadFont(ToU16(v));
    if (key == u"color") {
      if (!ParseColor(v, &c)) return E_INVALIDARG;
      color_ = c;
      return S_OK;
    }
    if (key == u"flags") return ParseInt(v, &n) ? SetFlags(static_cast<DWORD>(n)) : E_INVALIDARG;
    if (key == u"text") return SetText(ToU16(v));
    return Node::ApplyAttribute(key, v);
  }

 private:
  // Centre wins when both the centre and right flags are set; with neither, the text is
  // left-aligned. Vertical centring goes to DrawText separately.
  TextOptions Options() const {
    TextOptions o;
    o.single_line = flags_ & kTextSingleLine;
    o.ellipsis = flags_ & kTextEndEllipsis;
    o.align = (flags_ & kTextCenter) ? 1 : (flags_ & kTextRight) ? 2 : 0;
    return o;
  }

  QFont font_;
  QColor color_;
  QString text_;
  DWORD flags_ = kTextWordBreak;
};

const KindRegistrar kFontKind{ILWFont::kIid, u"font",
                              [] { return ComPtr<IUnknown>(com::Make<FontObject>()->SelfIdentity()); }};
const KindRegistrar kTextFormatKind{ILWTextFormat::kIid, u"textformat",
                                    [] { return ComPtr<IUnknown>(com::Make<TextFormatObject>()->SelfIdentity()); }};
const KindRegistrar kImageKind{ILWImage::kIid, u"texture",
                               [] { return ComPtr<IUnknown>(com::Make<ImageObject>()->SelfIdentity()); }};
const KindRegistrar kMemoryImageKind{ILWMemoryImage::kIid, u"memoryimage",
                                     [] { return ComPtr<IUnknown>(com::Make<MemoryImageObject>()->SelfIdentity()); }};
// A canvas is a plain COM object, not an element, so it is handed out through its own interface.
// The temporary pointer keeps it alive until the returned one holds it.
const KindRegistrar kCanvasKind{
    ILWCanvas::kIid, u"", [] { return ComPtr<IUnknown>(static_cast<ILWCanvas*>(com::Make<CanvasObject>().get())); }};

}  // namespace

// The cast goes sideways, from the element to its drawing side, for classes that derive from both.
// The result adds no reference.
const Paintable* PaintableOf(IUnknown* any) { return dynamic_cast<const Paintable*>(Node::From(any)); }

// Both canvas kinds run the callback before they return, so callers can capture their locals by
// reference. A null or foreign canvas fails the cast and gives false.
bool PaintOnCanvas(ILWCanvas* canvas, const std::function<void(QPainter&)>& draw) {
  auto* c = dynamic_cast<CanvasBase*>(canvas);
  return c && c->WithPainter(draw);
}

// Right and bottom are exclusive: 10, 10, 30, 20 fills 20 x 10 pixels.
HRESULT CanvasBase::FillRect(const RECT& r, COLORREF argb) {
  return Paint(
      [&](QPainter& p) { p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), FromArgb(argb)); });
}

// The painter's settings need no putting back: an off-screen canvas drops its painter after the
// call, and a window canvas restores its own.
HRESULT CanvasBase::FillRoundRect(const RECT& r, LONG radius, COLORREF argb) {
  return Paint([&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(FromArgb(argb));
    p.drawRoundedRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top), radius, radius);
  });
}

HRESULT CanvasBase::DrawImage(ILWImage* image, const RECT& rect, BYTE alpha) {
  return image ? image->Draw(this, rect, alpha) : E_INVALIDARG;
}

HRESULT CanvasBase::DrawText(std::u16string_view text, const RECT& r, std::u16string_view font, COLORREF argb,
                             DWORD flags) {
  QFont f = skin::Theme::Get().Font(QStringLiteral("body"));
  QColor color = FromArgb(argb);
  // An empty or unknown name leaves the body font. A style's colour is not taken, so argb decides.
  if (!font.empty()) FontByName(ToQ(font), &f, nullptr);
  TextOptions o;
  o.single_line = flags & kTextSingleLine;
  o.ellipsis = flags & kTextEndEllipsis;
  o.align = (flags & kTextCenter) ? 1 : (flags & kTextRight) ? 2 : 0;
  return Paint([&](QPainter& p) {
    // The qualifier is needed: inside a member the plain name would find CanvasBase::DrawText.
    lw::DrawText(p, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), ToQ(text), f, color, o,
                 flags & kTextVCenter);
  });
}

}  // namespace lw
