#pragma once
// The pictures and videos of one message outside a message row, as user cards
// show them beside the text of a user's broadcast. It holds one media module of
// the message rows (answered by QueryModule through IMsgItemModuleOwner) and is as
// high as the module lays itself out at the given width.

#include "platform/lw/api/control.h"

struct IMVData;

struct ISkribRichMediaCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "2C31B1FB-F344-4CF3-8966-C9BCBEDE7720"_guid;

  /// E_INVALIDARG for null.
  virtual HRESULT SetMsgData(IMVData* msg) = 0;
  /// Drops the shown pictures and videos.
  virtual HRESULT ReleaseMedia() = 0;

 protected:
  ~ISkribRichMediaCtrl() = default;
};

inline constexpr CLSID CLSID_SkribRichMediaCtrl = "30B37EC1-A3E1-4BAF-AF33-33808DE7AF96"_guid;
