#pragma once
// The small pieces that popup menus of the plug-in share: an entry of the
// plug-in's own class, and a bare frame that stands as a menu's owner so that the
// host places the menu over the right window.

#include "platform/lw/api/frame.h"
#include "platform/lw/api/menu.h"

/// Reports the rectangle and the owner window it was given, whatever its inner frame holds.
struct IMenuTempParent : ILWFrame {
  using Parent = ILWFrame;
  static constexpr GUID kIid = "FD974CDB-FE47-45C0-8021-739C82A486CE"_guid;

  virtual HRESULT SetRect(const RECT* rect) = 0;
  virtual HRESULT SetOwnerWindow(ILWWindow* window) = 0;

 protected:
  ~IMenuTempParent() = default;
};

inline constexpr CLSID CLSID_MenuTempParent = "9679CF52-4F5B-4AA7-9C8D-A5042A69145B"_guid;

/// A new temporary parent in *out (FALSE when out is null or it cannot be made).
BOOL CreateMenuTempParent(IMenuTempParent** out);
/// Appends an entry of the plug-in's menu item class with a check mark and a
/// usage-report id (may be null). FALSE when it cannot be made or appended.
BOOL CreateSkribMenuItemEx(ILWMenu* menu, LPCWSTR name, LPCWSTR text, BOOL check, LPCWSTR report_id);
/// Sends the usage report attached to a chosen entry (the sender of the menu's
/// command event), when it has one.
void ReportChosenMenuEntry(ILWElement* entry);
