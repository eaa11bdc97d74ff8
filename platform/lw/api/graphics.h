#pragma once
// Drawing objects: fonts, text formats, images, fills, drawables and off-screen
// canvases. Each is made by the factory by its id and can also stand as a
// parentless layout node (tags Font, TextFormat, Texture, MemoryImage, ColorFill,
// Drawable), found by name like any element.

#include <string>
#include <string_view>

#include "platform/lw/api/element.h"
#include "platform/lw/api/export.h"
#include "platform/lw/api/geometry.h"

struct ILWCanvas;

struct ILWFont : ILWElement {
  using Parent = ILWElement;
  static constexpr GUID kIid = "208308FE-CD22-4420-BF71-80396E326181"_guid;

  /// A font of the type scale ("body") or a style that names one ("com.mirevo.skrib:infoFont").
  virtual HRESULT LoadFont(std::u16string_view name) = 0;
  virtual HRESULT SetFontFamily(std::u16string_view family) = 0;
  virtual HRESULT SetPixelSize(LONG pixels) = 0;
  virtual HRESULT SetBold(BOOL bold) = 0;
  virtual HRESULT SetUnderline(BOOL underline) = 0;
  virtual HRESULT GetPixelSize(LONG* out) = 0;
  /// Ascent plus descent plus leading.
  virtual HRESULT GetLineHeight(LONG* out) = 0;

 protected:
  ~ILWFont() = default;
};

/// Measures and draws one text with a font, a colour and placement flags (LWTextFlag).
struct ILWTextFormat : ILWElement {
  using Parent = ILWElement;
  static constexpr GUID kIid = "69AD07EA-62E0-4E59-BC30-2DA4A934A1E5"_guid;

  virtual HRESULT SetFont(ILWFont* font) = 0;
  /// A font of the type scale or a style, as ILWFont::LoadFont.
  virtual HRESULT LoadFont(std::u16string_view name) = 0;
  virtual HRESULT SetColor(COLORREF argb) = 0;
  virtual HRESULT GetColor(COLORREF* out) = 0;
  virtual HRESULT SetFlags(DWORD flags) = 0;
  virtual HRESULT SetText(std::u16string_view text) = 0;
  virtual HRESULT GetText(std::u16string* out) = 0;
  /// The size the text takes within (width, height); lw::kNoLimit for no limit.
  virtual HRESULT Measure(LONG width, LONG height, SIZE* out) = 0;
  virtual HRESULT Draw(ILWCanvas* canvas, const RECT& rect) = 0;

 protected:
  ~ILWTextFormat() = default;
};

/// An image: a skin reference, a file or pixels; drawn stretched by its margins
/// when it is a ".gft". Also the texture that canvases turn into.
struct ILWImage : ILWElement {
  using Parent = ILWElement;
  static constexpr GUID kIid = "40C0A0B4-33E3-4091-AE36-918F9C09E350"_guid;

  /// A skin reference or a file path. A missing or broken image fails and logs.
  virtual HRESULT LoadFromFile(std::u16string_view path) = 0;
  /// Encoded bytes (PNG, JPEG, GIF, BMP).
  virtual HRESULT LoadFromMemory(const BYTE* data, DWORD size) = 0;
  /// 0 none, 1 loaded, 2 failed.
  virtual HRESULT GetPictureState(DWORD* out) = 0;
  virtual HRESULT GetImageSize(SIZE* out) = 0;
  virtual HRESULT Draw(ILWCanvas* canvas, const RECT& rect, BYTE alpha) = 0;
  /// Takes the pixels of another image or of a canvas's texture.
  virtual HRESULT SetTexture(ILWImage* texture) = 0;
  virtual HRESULT SaveToFile(std::u16string_view path) = 0;

 protected:
  ~ILWImage() = default;
};

/// An off-screen surface: draw on it, filter it and turn it into an image.
struct ILWCanvas : IUnknown {
  static constexpr GUID kIid = "3F7D9A52-1C6E-4B08-8E2F-A4B6C9D0E713"_guid;

  /// A transparent surface of a logical size.
  virtual HRESULT Create(LONG width, LONG height) = 0;
  virtual HRESULT GetSize(SIZE* out) = 0;
  virtual HRESULT Clear(COLORREF argb) = 0;
  virtual HRESULT FillRect(const RECT& rect, COLORREF argb) = 0;
  virtual HRESULT FillRoundRect(const RECT& rect, LONG radius, COLORREF argb) = 0;
  virtual HRESULT DrawImage(ILWImage* image, const RECT& rect, BYTE alpha) = 0;
  virtual HRESULT DrawText(std::u16string_view text, const RECT& rect, std::u16string_view font, COLORREF argb,
                           DWORD flags) = 0;
  /// 1 grey, 2 blur of `amount` pixels, 3 opacity `amount` (0-255).
  virtual HRESULT Filter(DWORD filter, LONG amount) = 0;
  /// A new image of the surface as it is now.
  virtual HRESULT ToTexture(ILWImage** out) = 0;

 protected:
  ~ILWCanvas() = default;
};

/// An image made from pixels or encoded bytes in memory; once loaded it stands
/// wherever an image does (SetTexture of another image takes it over).
struct ILWMemoryImage : ILWImage {
  using Parent = ILWImage;
  static constexpr GUID kIid = "04AD9AE4-F179-4A7B-A640-0CB8EA74A071"_guid;

  /// 32-bit pixels, 4 bytes each in the order blue, green, red, alpha, rows
  /// `stride` bytes apart, top row first.
  virtual HRESULT LoadFromPixels(LONG width, LONG height, LONG stride, const BYTE* pixels) = 0;

 protected:
  ~ILWMemoryImage() = default;
};

/// A colour used as a fill, with optional round corners. A frame takes it as
/// its background (ILWFrame::SetBackground).
struct ILWColorFill : ILWElement {
  using Parent = ILWElement;
  static constexpr GUID kIid = "02E0D433-A732-417B-9109-4054079CDD74"_guid;

  /// ARGB; an alpha of 0 fills nothing.
  virtual HRESULT SetColor(COLORREF argb) = 0;
  virtual HRESULT GetColor(COLORREF* out) = 0;
  /// Radius of the corners in pixels; 0 gives a plain rectangle.
  virtual HRESULT SetCornerRadius(LONG radius) = 0;
  virtual HRESULT Draw(ILWCanvas* canvas, const RECT& rect) = 0;

 protected:
  ~ILWColorFill() = default;
};

/// A look that draws itself into a rectangle: its image (stretched by the image's
/// margins), else its fill colour, with a border when one is set. Buttons drawn
/// by code keep one for each of their states.
struct ILWDrawable : ILWElement {
  using Parent = ILWElement;
  static constexpr GUID kIid = "A75AA927-727A-4F97-85EF-71565B3D6840"_guid;

  /// A skin reference or a file; a missing image fails and logs.
  virtual HRESULT LoadImage(std::u16string_view path) = 0;
  virtual HRESULT SetFillColor(COLORREF argb) = 0;
  virtual HRESULT SetBorder(COLORREF argb, LONG width) = 0;
  virtual HRESULT SetCornerRadius(LONG radius) = 0;
  /// The image's size, or 0 x 0 for a look made of colours only.
  virtual HRESULT GetNaturalSize(SIZE* out) = 0;
  virtual HRESULT Draw(ILWCanvas* canvas, const RECT& rect, BYTE alpha) = 0;

 protected:
  ~ILWDrawable() = default;
};

namespace lw::kind {
inline constexpr GUID kMemoryImage = ILWMemoryImage::kIid;
inline constexpr GUID kColorFill = ILWColorFill::kIid;
inline constexpr GUID kDrawable = ILWDrawable::kIid;
inline constexpr GUID kFont = ILWFont::kIid;
inline constexpr GUID kTextFormat = ILWTextFormat::kIid;
inline constexpr GUID kImage = ILWImage::kIid;
inline constexpr GUID kCanvas = ILWCanvas::kIid;
}  // namespace lw::kind

enum LWCanvasFilter : DWORD {
  kFilterGrey = 1,
  kFilterBlur = 2,
  kFilterOpacity = 3,
};

struct CxShape;

namespace Util::LW {
/// Paints a mark (platform/imaging/cx_shape.h) on a canvas in its own pixels, as a
/// picture would take it; E_INVALIDARG for a canvas that cannot be drawn on now.
LW_EXPORT HRESULT DrawShape(ILWCanvas* canvas, const CxShape& shape);
}  // namespace Util::LW
