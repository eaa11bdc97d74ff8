#pragma once
// The one object that opens users' profile cards next to heads and names. Looked
// up as a service; views call it when the pointer rests on a head and leaves it.
// UI thread only.

#include <string>
#include <string_view>

#include "platform/lw/api/control.h"
#include "platform/services/tips_wnd.h"

struct IMVData;

/// Who asks for a card; it decides which card opens.
enum ETipSource : DWORD {
  kTipSourceHead = 7,
  kTipSourceMsgItem = 8,
  kTipSourceWebPage = 9,
};

/// The relayed operations of ITipsWndMgr go to the host's tip-window service.
struct ISkribTipsMgr : ITipsWndMgr {
  using Parent = ITipsWndMgr;
  static constexpr GUID kIid = "142390A9-F63E-4611-88E2-C80C53CADCD3"_guid;

  virtual HRESULT Reserved() = 0;
  /// The card of `uin` inside `range`, next to `anchor` (screen coordinates).
  /// `record` is only read for kTipSourceWebPage ("strHeadTipsURL").
  virtual HRESULT ShowHeadTips(DWORD uin, IUnknown* owner, DWORD source, RECT range, RECT anchor, IMVData* record) = 0;

 protected:
  ~ISkribTipsMgr() = default;
};

/// A card: the content that the manager puts into the tip window.
struct ISkribTipsCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "75E2650B-BDBF-472E-B61A-29CE09101F5E"_guid;

  virtual HRESULT SetData(DWORD uin, DWORD source, IMVData* profile) = 0;
  virtual HRESULT OnTipClosed() = 0;
  virtual HRESULT SetUin(DWORD uin) = 0;
  /// Values kept for a caller and given back unchanged (0, 0 x 0 and empty at
  /// first); the card does nothing with them.
  virtual HRESULT GetTipSource(DWORD* out) = 0;
  virtual HRESULT SetTipSource(DWORD source) = 0;
  virtual HRESULT GetTipSize(DWORD* cx, DWORD* cy) = 0;
  virtual HRESULT SetTipSize(DWORD cx, DWORD cy) = 0;
  virtual HRESULT GetTipText(std::u16string* out) = 0;
  virtual HRESULT SetTipText(std::u16string_view text) = 0;

 protected:
  ~ISkribTipsCtrl() = default;
};

/// The profile card's class; the manager makes it directly, once.
inline constexpr CLSID kSkribTipsCtrlClsid = "5A4E3C44-1169-40DB-8945-48EFFA5470B1"_guid;
