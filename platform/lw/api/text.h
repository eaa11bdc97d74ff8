#pragma once
// Text and image controls.

#include "platform/lw/api/control.h"

/// Text placement flags, with the values text code has always used.
enum LWTextFlag : DWORD {
  kTextLeft = 0,
  kTextCenter = 0x1,
  kTextRight = 0x2,
  kTextVCenter = 0x4,
  kTextBottom = 0x8,
  kTextWordBreak = 0x10,
  kTextSingleLine = 0x20,
  kTextNoPrefix = 0x800,
  kTextEndEllipsis = 0x8000,
};

/// Plain text. Measurable (ILWCalcSize) also while hidden or without a parent;
/// wraps at its width unless kTextSingleLine is set.
struct ILWStatic : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "CEE5ADED-CDE8-4977-AB89-F83DD988F4B2"_guid;

  virtual HRESULT SetText(std::u16string_view text) = 0;
  virtual HRESULT GetText(std::u16string* out) = 0;
  virtual HRESULT SetTextColor(COLORREF argb) = 0;
  virtual HRESULT GetTextColor(COLORREF* out) = 0;
  /// A font of the theme's type scale ("body", "title" ...).
  virtual HRESULT SetFont(std::u16string_view name) = 0;
  /// Pixel size and weight over the font.
  virtual HRESULT SetFontSize(LONG pixels) = 0;
  virtual HRESULT SetBold(BOOL bold) = 0;
  virtual HRESULT SetTextFlags(DWORD flags) = 0;
  virtual HRESULT GetTextFlags(DWORD* out) = 0;
  /// 0 = no limit; further lines are cut with an ellipsis.
  virtual HRESULT SetMaxLines(DWORD lines) = 0;
  /// The number of lines at the current width.
  virtual HRESULT GetLineCount(DWORD* out) = 0;

 protected:
  ~ILWStatic() = default;
};

struct ILWImageStatic : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "A280366E-B916-4930-9027-24D7F60134F3"_guid;

  /// A skin reference ("Skribres:Skrib\\Icon.png", "sysres:Common\\Close.png")
  /// or a file path; a missing image logs and fails, and the control shows nothing.
  virtual HRESULT SetImage(std::u16string_view image) = 0;
  virtual HRESULT GetImage(std::u16string* out) = 0;
  /// The image's own size in logical pixels; 0, 0 without one.
  virtual HRESULT GetImageSize(SIZE* out) = 0;
  virtual HRESULT SetImageAlpha(BYTE alpha) = 0;
  /// TRUE stretches to the control (.gft images keep their margins), FALSE centres.
  virtual HRESULT SetStretch(BOOL stretch) = 0;

 protected:
  ~ILWImageStatic() = default;
};

/// Told of a click on an ILWFrameImage: the control, 0, and the record it was created with.
struct ILWFrameImageClick : IUnknown {
  static constexpr GUID kIid = "B0D2E7A4-6C18-4F39-8E5D-92A41C7F03B6"_guid;
  virtual HRESULT OnFrameImageClick(ILWElement* sender, DWORD reserved, IMVData* record) = 0;

 protected:
  ~ILWFrameImageClick() = default;
};

/// A picture made of frames: once created (OnCreate with a record it keeps), it shows
/// its first frame and plays the rest once, 100 ms each, resting on the last. A click
/// calls the click callback and raises ControlEvent::kClick.
struct ILWFrameImage : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "5EA2C2AF-E9D8-4258-84C5-20AF24595A83"_guid;

  /// Appends a frame (a skin reference or a file); a missing image logs and fails.
  virtual HRESULT AddImage(std::u16string_view image) = 0;
  virtual HRESULT SetClickCallback(ILWFrameImageClick* callback) = 0;
  virtual HRESULT GetFrameCount(DWORD* out) = 0;
  /// The frame on screen now, counted from 0.
  virtual HRESULT GetShownFrame(DWORD* out) = 0;
  /// The image reference of frame `index`.
  virtual HRESULT GetFrameImage(DWORD index, std::u16string* out) = 0;

 protected:
  ~ILWFrameImage() = default;
};
