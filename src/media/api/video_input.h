#pragma once
// Sharing a video by its address: the small window under a video button, which asks
// the server what the address is and tells ISkribVideoInputEvt, and the service that
// keeps one such window per caller and kind. UI thread.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"
#include "platform/services/skrib_service.h"

namespace SkribShareVideo {
enum EWndKind : int {
  EInputWnd = 0,   // under a publishing window's video button
  EHomeEmbed = 1,  // under the home page's input control
};
}  // namespace SkribShareVideo

/// The video record handed to listeners, as the server described the address.
inline constexpr Key<std::u16string> kVideoMiniPicUrl{u"strMiniPicUrl"};
inline constexpr Key<std::u16string> kVideoRealUrl{u"strRealUrl"};
inline constexpr Key<std::u16string> kVideoPlayerUrl{u"strPlayerUrl"};
inline constexpr Key<std::u16string> kVideoTitle{u"strTitile"};
inline constexpr Key<std::u16string> kVideoShortUrl{u"strShortUrl"};

struct ISkribVideoInputEvt : IUnknown {
  static constexpr GUID kIid = "7D310647-8525-489F-B4A7-B0BEC2F68785"_guid;

  /// The address of caller `id` is a video.
  virtual HRESULT OnVideoInputInfo(DWORD id, IMVData* video) = 0;
  /// The user takes the address as an ordinary link.
  virtual HRESULT OnVideoInputInfoForCommonUrl(DWORD id, BSTR text) = 0;
  virtual HRESULT OnVideoInputWinHidden(DWORD id, int kind, DWORD reserved) = 0;

 protected:
  ~ISkribVideoInputEvt() = default;
};

struct ISkribVideoInputWnd : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "459AD42D-C59D-4630-AF27-C0DAE3D73B5C"_guid;

  /// Shows the window under `anchor` (screen) for caller `id`, or hides it when it shows for `id`.
  virtual HRESULT Show(DWORD id, BOOL show, RECT anchor) = 0;
  /// Asks about `url` for caller `id` without showing the window.
  virtual HRESULT ParseUrl(BSTR url, DWORD id) = 0;
  /// E_FAIL for another caller or while hidden.
  virtual HRESULT Move(DWORD id, RECT anchor) = 0;
  /// The window's screen rectangle, and whether it shows.
  virtual HRESULT GetWindowRect(RECT* out) = 0;
  virtual BOOL IsShown() = 0;

 protected:
  ~ISkribVideoInputWnd() = default;
};

/// The home page's own window: shown and moved like the editor's, with no address handed in.
struct ISkribHomeEmbedVideoInputWnd : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "4A567F42-DC84-457A-B1ED-74CF986FE2CE"_guid;

  virtual HRESULT Show(DWORD id, BOOL show, RECT anchor) = 0;
  virtual HRESULT Move(DWORD id, RECT anchor) = 0;
  virtual HRESULT GetWindowRect(RECT* out) = 0;
  virtual BOOL IsShown() = 0;

 protected:
  ~ISkribHomeEmbedVideoInputWnd() = default;
};

inline constexpr CLSID CLSID_SkribVideoInputWnd = "A51CCD31-D417-4DB2-9CFB-15E1BBB38BBC"_guid;
inline constexpr CLSID CLSID_SkribHomeEmbedVideoInputWnd = "EEBE9464-C3B4-4CD9-952A-9D74C5D3E3A8"_guid;

struct ISkribShareVideoMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "FC6EF6A2-324E-4353-8D0E-EB82E489D189"_guid;

  virtual HRESULT ShowVideoInputWnd(DWORD id, RECT anchor, BOOL show, int kind) = 0;
  virtual HRESULT MoveVideoInputWnd(DWORD id, RECT anchor, int kind) = 0;
  virtual HRESULT CloseVideoInputWnd(DWORD id, int kind) = 0;
  /// The window of a caller, for its owner, to be queried for its kind's own interface; E_FAIL when
  /// there is none.
  virtual HRESULT GetVideoInputWnd(DWORD id, int kind, ILWControl** out) = 0;

 protected:
  ~ISkribShareVideoMgr() = default;
};
