#pragma once
// The one object that opens users' profile cards next to heads and names. Looked
// up as a service; views call it when the pointer rests on a head and leaves it.
// UI thread only.

#include "platform/com/unknown.h"
#include "platform/lw/api/geometry.h"

struct IMVData;

/// Who asks for a card; it decides which card opens.
enum ETipSource : DWORD {
  kTipSourceHead = 7,
  kTipSourceMsgItem = 8,
  kTipSourceWebPage = 9,
};

struct ISkribTipsMgr : IUnknown {
  static constexpr GUID kIid = "142390A9-F63E-4611-88E2-C80C53CADCD3"_guid;

  /// The pointer left `anchor`: the card closes unless the pointer moves onto it.
  virtual HRESULT OnAnchorLeave(RECT anchor) = 0;
  /// 0 hides the card at once.
  virtual HRESULT HideTips(DWORD flag) = 0;
  virtual HRESULT RelayA(DWORD first, DWORD second) = 0;
  virtual HRESULT RelayB(DWORD first, DWORD second) = 0;
  virtual HRESULT RelayC(DWORD first, DWORD second) = 0;
  virtual HRESULT Reserved() = 0;
  /// The card of `uin` inside `range`, next to `anchor`.
  virtual HRESULT ShowHeadTips(DWORD uin, IUnknown* owner, DWORD source, RECT range, RECT anchor, IMVData* record) = 0;

 protected:
  ~ISkribTipsMgr() = default;
};
