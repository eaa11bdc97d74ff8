#pragma once
// One user's head at one size, wherever a user is shown as a card or a row.
// Layouts place it (tag SkribHeadCtrl) and set its options as attributes; the owner
// gives it the user with SetInfo. The head registry fetches and shares the picture
// and says when it changed. Raises 0x10001 on a click ("nX", "nY") and 0x10002 on a
// right click.

#include "platform/lw/api/control.h"

struct ISkribHeadCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "8111779F-1475-4447-B992-DC24888C52A2"_guid;

  // Getters ignore a null out; setters only store (no repaint, no new registration).
  virtual HRESULT GetShowTips(BOOL* out) = 0;
  virtual HRESULT SetShowTips(BOOL on) = 0;
  virtual HRESULT GetForceUpdate(BOOL* out) = 0;
  virtual HRESULT SetForceUpdate(BOOL on) = 0;
  virtual HRESULT GetQuitSave(BOOL* out) = 0;
  virtual HRESULT SetQuitSave(BOOL on) = 0;
  virtual HRESULT GetEnableMouseover(BOOL* out) = 0;
  virtual HRESULT SetEnableMouseover(BOOL on) = 0;
  virtual HRESULT GetShowBlockFlag(BOOL* out) = 0;
  virtual HRESULT SetShowBlockFlag(BOOL on) = 0;
  virtual HRESULT GetShowViewSrcFlag(BOOL* out) = 0;
  virtual HRESULT SetShowViewSrcFlag(BOOL on) = 0;
  virtual HRESULT GetBorderPadding(RECT* out) = 0;
  virtual HRESULT SetBorderPadding(LONG left, LONG top, LONG right, LONG bottom) = 0;
  virtual HRESULT GetHeadPadding(RECT* out) = 0;
  virtual HRESULT SetHeadPadding(LONG left, LONG top, LONG right, LONG bottom) = 0;
  /// Shows `uin` at `size_type`; 0 for either, or the current pair, changes nothing.
  virtual HRESULT SetInfo(DWORD uin, DWORD size_type) = 0;
  virtual HRESULT GetInfo(DWORD* uin, DWORD* size_type) = 0;
  /// Registers anew, so that the head is set and asked for again.
  virtual HRESULT Refresh() = 0;

 protected:
  ~ISkribHeadCtrl() = default;
};

inline constexpr CLSID CLSID_SkribHeadCtrl = "5399462C-76FD-495D-AEA4-14F3D7861A69"_guid;
inline constexpr DWORD kHeadClickEvent = 0x10001;
inline constexpr DWORD kHeadRightClickEvent = 0x10002;
