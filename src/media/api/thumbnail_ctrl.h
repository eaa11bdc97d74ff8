#pragma once
// The picture of a message as a thumbnail that fits a longest edge: the cached
// thumbnail, or a placeholder with a downloading mark until it arrives, or the
// failed look. A click opens the picture viewer on the message; a right click
// offers the large picture, copying, saving, the link and a report. With several
// pictures it shows a stacked look, and its two buttons raise kThumbnailPrev and
// kThumbnailNext. Set the URL, size, count and ids first, then ShowThumbnail. UI thread.

#include "platform/com/bstr.h"
#include "platform/lw/api/control.h"

inline constexpr DWORD kThumbnailPrev = 65537;
inline constexpr DWORD kThumbnailNext = 65538;

/// The longest edge of a message's thumbnail, and of a wide row's.
inline constexpr DWORD kThumbnailEdge = 120;
inline constexpr DWORD kThumbnailWideEdge = 210;

struct ISKThumbnailCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "0FA9675D-F846-4026-9AB8-D246BA66AD9C"_guid;

  virtual HRESULT GetImageUrl(BSTR* url) = 0;
  virtual HRESULT SetImageUrl(BSTR url) = 0;
  virtual HRESULT GetImageSize(DWORD* width, DWORD* height) = 0;
  virtual HRESULT SetImageSize(DWORD width, DWORD height) = 0;
  virtual HRESULT GetMsgId(UINT64* id) = 0;
  virtual HRESULT SetMsgId(UINT64 id) = 0;
  /// The message whose pictures the viewer opens; 0 stands for the message itself.
  virtual HRESULT GetViewerMsgId(UINT64* id) = 0;
  virtual HRESULT SetViewerMsgId(UINT64 id) = 0;
  virtual HRESULT GetAuthorUin(DWORD* uin) = 0;
  virtual HRESULT SetAuthorUin(DWORD uin) = 0;
  /// Sizes the control to the picture and shows it, or fetches it at the first paint.
  virtual HRESULT ShowThumbnail(DWORD longest_edge) = 0;
  virtual HRESULT EnableRightButton(BOOL enable) = 0;
  virtual HRESULT EnableLeftButton(BOOL enable) = 0;
  /// Above 1 switches the stacked look on.
  virtual HRESULT SetImageCount(int count) = 0;

 protected:
  ~ISKThumbnailCtrl() = default;
};

inline constexpr CLSID CLSID_SKThumbnailCtrl = "A0C4FB9C-84A3-4E0D-86E3-62862058AC98"_guid;

/// The size a picture of `width` x `height` is shown at for a longest edge.
SIZE ThumbnailDisplaySize(DWORD longest_edge, DWORD width, DWORD height);
