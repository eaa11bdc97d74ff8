#pragma once
// The small popup window that shows the thumbnail of a picture under the element that the
// pointer rests on. It raises kPreviewClick and kPreviewRightClick with
// {"strImageUrl"} when its picture is clicked. UI thread.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/popup.h"

/// Its control events.
inline constexpr DWORD kPreviewClick = 0x10001;
inline constexpr DWORD kPreviewRightClick = 0x10002;

/// The init record: the picture, and the screen point (the element's left and bottom) it hangs from.
inline constexpr Key<std::u16string> kPreviewImageUrl{u"strImageUrl"};
inline constexpr Key<std::u16string> kPreviewImagePath{u"strImagePath"};
inline constexpr Key<INT> kPreviewX{u"nXPreviewPos"};
inline constexpr Key<INT> kPreviewY{u"nYPreviewPos"};

/// The popup's size when shown, and how long it waits before it shows.
inline constexpr LONG kPreviewWidth = 126;
inline constexpr LONG kPreviewHeight = 132;
inline constexpr DWORD kPreviewDelayMs = 400;

struct ISkribImagePreviewWnd : ILWPopupWindow {
  using Parent = ILWPopupWindow;
  static constexpr GUID kIid = "68828F76-2333-4F84-A2EE-3D6ED06CF39B"_guid;

  /// Shows at its place without taking the focus, or hides; a delayed showing is dropped.
  HRESULT Show(BOOL show) override = 0;
  /// Shows after kPreviewDelayMs, or at once when it is visible already.
  virtual HRESULT ShowDelayed() = 0;
  virtual HRESULT SetImageUrl(BSTR url) = 0;
  virtual HRESULT GetImageUrl(BSTR* out) = 0;
  /// Shows the thumbnail of the picture file.
  virtual HRESULT SetImagePath(BSTR path) = 0;
  virtual HRESULT SetLoading(BOOL loading) = 0;
  /// The popup's screen rectangle and whether it shows.
  virtual HRESULT GetPopupRect(RECT* out) = 0;
  virtual BOOL IsPopupVisible() = 0;

 protected:
  ~ISkribImagePreviewWnd() = default;
};

inline constexpr CLSID CLSID_SkribImagePreviewWnd = "1227CFA2-A426-4D2C-A96A-E1E39227D175"_guid;
