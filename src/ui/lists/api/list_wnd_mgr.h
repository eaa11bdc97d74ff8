#pragma once
// The windows that create and edit named lists: at most ten create windows at a
// time and one edit window a list. A service of the plug-in; UI thread only.

#include "core/api/core.h"
#include "platform/services/skrib_service.h"

struct ISkribListWndMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "A3806A4D-4C62-4F7D-ABF9-8A51BA63C7C9"_guid;

  /// A new create window; E_FAIL while ten of them are open.
  virtual HRESULT OpenCreateListWnd() = 0;
  /// Brings the list's edit window to the front, or opens one.
  virtual HRESULT OpenEditListWnd(UINT64 list_id) = 0;
  /// Destroys every open list window.
  virtual HRESULT CloseAllListWnds() = 0;

 protected:
  ~ISkribListWndMgr() = default;
};

/// The list window service, or null.
inline ComPtr<ISkribListWndMgr> GetListWnd() { return Util::Core::GetService<ISkribListWndMgr>(); }
