#pragma once
// A message row: it shows one message through its modules, routes the mouse to
// the module under it and rebinds to another message when its list reuses it.

#include "ui/base/api/item_ctrl.h"
#include "ui/items/api/msg_item_data.h"

inline constexpr CLSID kMsgItemCtrlClsid = "D07AE773-4543-40CB-9BF0-71E22971E8C8"_guid;

/// Raised by a row: a module was clicked ({"dwID"}), the row was double-clicked.
inline constexpr DWORD kMsgItemClickEvent = 0x10001;
inline constexpr DWORD kMsgItemDblClickEvent = 0x10002;

struct ISkribMsgItemCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "B4FA9487-9BD3-43C1-9DF6-777CEB5B3799"_guid;

  /// The title lines whose sender is `uin` read it again; E_INVALIDARG for 0.
  virtual HRESULT OnUserInfoChanged(DWORD uin) = 0;
  /// Modules read the message again after a change (EMsgItemUpdate bits).
  virtual HRESULT UpdateItem(DWORD mask) = 0;
  /// While frozen the row keeps showing the mouse state it had.
  virtual HRESULT FreezeState(BOOL freeze) = 0;
  virtual HRESULT GetMsgItemData(ISkribMsgItemData** out) = 0;
  virtual HRESULT IsHot(BOOL* out) = 0;
  /// Asks the relation service to follow the sender: 0 when the request went out,
  /// 1 while one is pending or without the service.
  virtual DWORD AddSenderAsIdol() = 0;
  virtual HRESULT GetRelativeMsgCount(DWORD* out) = 0;
  /// The record that the page's rows share ("PAGE_TYPE").
  virtual HRESULT SetPageData(IMVData* page) = 0;
  virtual HRESULT GetPageData(IMVData** out) = 0;

 protected:
  ~ISkribMsgItemCtrl() = default;
};

/// A row that lets go of its elements while it lies far from the view, as a list view keeps only the rows it
/// shows, and builds them again from its message, at the height it had, when it comes near. UI thread only.
struct ISkribReleasableRow : IUnknown {
  static constexpr GUID kIid = "A62D86E8-ED04-4366-9A5A-7696BF1AE508"_guid;

  /// TRUE builds the elements again (S_FALSE when the row holds them); FALSE lets them go, unless the row
  /// shows what its message cannot give back: the pointer is over it, a menu is open on it, a request or a
  /// timer of its own is running, a song plays or another of its pictures shows (S_FALSE then).
  virtual HRESULT SetNearView(BOOL near) = 0;
  /// TRUE while the row holds no elements.
  virtual BOOL Released() = 0;

 protected:
  ~ISkribReleasableRow() = default;
};
