#pragma once
// The host's floating tip window for profile cards: a plug-in asks it to show a
// tip next to an anchor inside a range and hands it a content provider, which the
// host asks for the content when the window needs it. The host opens a tip only
// while the pointer rests on its anchor and no menu is open, and closes it when the
// pointer has left both the anchor and the tip, when the user does anything
// elsewhere (another window, a press, the wheel, a key), or when asked. UI thread only.

#include "platform/com/unknown.h"
#include "platform/lw/api/geometry.h"

struct ILWElement;

/// What the plug-in hands the host with a tip.
struct ITipsContentProvider : IUnknown {
  static constexpr GUID kIid = "B4A81D0A-B820-4633-9531-43DE0D0F6DBD"_guid;

  /// The content, made as a child of `parent` (the tip window's root), with a
  /// reference. The host sizes the window by the content's size query.
  virtual HRESULT CreateContent(ILWElement* parent, IUnknown** out) = 0;
  /// S_FALSE for a null pointer.
  virtual HRESULT QueryValue(DWORD* out) = 0;
  /// The tip window was closed.
  virtual HRESULT OnTipClosed() = 0;
  virtual HRESULT ReservedA() = 0;
  virtual HRESULT ReservedB() = 0;

 protected:
  ~ITipsContentProvider() = default;
};

/// The tip-window service.
struct ITipsWndMgr : IUnknown {
  static constexpr GUID kIid = "A54D0AD7-3D44-40AC-A5B2-963971937502"_guid;

  /// The pointer left `anchor`: the tip closes unless the pointer moves onto it.
  virtual HRESULT OnAnchorLeave(RECT anchor) = 0;
  /// 0 closes the tip at once; any other value closes it unless the pointer is on it.
  virtual HRESULT HideTips(DWORD flag) = 0;
  virtual HRESULT RelayA(DWORD first, DWORD second) = 0;
  virtual HRESULT RelayB(DWORD first, DWORD second) = 0;
  virtual HRESULT RelayC(DWORD first, DWORD second) = 0;

 protected:
  ~ITipsWndMgr() = default;
};

/// The show side of the tip-window service (by QueryInterface).
struct ITipsWndShow : IUnknown {
  static constexpr GUID kIid = "3FF1772C-1AB3-4D95-BD37-70CE728D34B2"_guid;

  /// Opens the tip for `anchor` within `range` (screen coordinates), or moves the
  /// open one there, and asks `provider` for the content. S_FALSE, with nothing
  /// shown, while a menu is open or the pointer is neither on the anchor nor on the tip.
  virtual HRESULT ShowTips(IUnknown* owner, RECT range, RECT anchor, ITipsContentProvider* provider) = 0;

 protected:
  ~ITipsWndShow() = default;
};
