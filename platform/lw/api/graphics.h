#pragma once
// Drawing objects: fonts, text formats, images and off-screen canvases. Each is
// made by the factory by its id and can also stand as a parentless layout node
// (tags Font, TextFormat, Texture), found by name like any element.

#include <string>
#include <string_view>

#include "platform/lw/api/element.h"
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

namespace lw::kind {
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
