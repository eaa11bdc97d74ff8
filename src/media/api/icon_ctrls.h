#pragma once
// One-line stand-ins for a message's picture or video: a 16 x 16 icon and a link
// text. Pointing at or clicking either raises kIconEnter, kIconLeave or kIconClick
// with the picture's or the video's addresses and "nModule" (1 the icon, 2 the
// link). Nothing is raised before the address is set. UI thread.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

inline constexpr DWORD kIconEnter = 0x10001;
inline constexpr DWORD kIconLeave = 0x10002;
inline constexpr DWORD kIconClick = 0x10003;

inline constexpr Key<INT> kIconModule{u"nModule"};
inline constexpr INT kIconModuleIcon = 1;
inline constexpr INT kIconModuleLink = 2;
/// The picture icon's record.
inline constexpr Key<std::u16string> kIconImageUrl{u"strImageUrl"};
/// The video icon's record.
inline constexpr Key<std::u16string> kIconVideoMiniPicUrl{u"strVideoMiniPicUrl"};
inline constexpr Key<std::u16string> kIconVideoPlayUrl{u"strVideoPlayUrl"};
inline constexpr Key<std::u16string> kIconVideoRealUrl{u"strVideoRealUrl"};
inline constexpr Key<std::u16string> kIconVideoTitle{u"strVideoTitle"};

struct ISkribImageIconCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "C7D07619-3B21-4496-BEB3-1E8A3F3DCF4C"_guid;

  virtual HRESULT GetImageUrl(BSTR* out) = 0;
  virtual HRESULT SetImageUrl(BSTR url) = 0;
  /// The loading animation in place of the icon.
  virtual HRESULT ShowLoading(BOOL show) = 0;

 protected:
  ~ISkribImageIconCtrl() = default;
};

struct ISkribVideoIconCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "A630DD8C-A299-4653-985E-8F753782A620"_guid;

  virtual HRESULT GetMiniPicUrl(BSTR* out) = 0;
  virtual HRESULT SetMiniPicUrl(BSTR url) = 0;
  virtual HRESULT SetTitle(BSTR title) = 0;
  virtual HRESULT GetTitle(BSTR* out) = 0;
  virtual HRESULT SetPlayUrl(BSTR url) = 0;
  virtual HRESULT SetRealUrl(BSTR url) = 0;

 protected:
  ~ISkribVideoIconCtrl() = default;
};

inline constexpr CLSID CLSID_SkribImageIconCtrl = "FDA641EE-FDE0-4494-85D7-D64424731C38"_guid;
inline constexpr CLSID CLSID_SkribVideoIconCtrl = "B0C42BF3-E7C6-4F73-9B7D-5C0D685B35C6"_guid;
