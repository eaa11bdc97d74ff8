#pragma once
// The window in which the user creates a named list or edits one of his own.
// Only the list window manager makes it. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/window.h"

struct IListWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "BBCE7449-4961-4C3A-8661-54CCDC607639"_guid;

  /// The list id of an edit window, the running number of a create window.
  virtual HRESULT GetListWndKey(UINT64* out) = 0;
  /// Shows the window restored and in front.
  virtual HRESULT ActivateListWnd() = 0;

 protected:
  ~IListWnd() = default;
};

/// The creation record the manager hands the window.
namespace ListWndKey {
inline constexpr Key<UINT64> kKey{u"ddwListWndKey"};
inline constexpr Key<INT> kLeft{u"nLeft"};
inline constexpr Key<INT> kTop{u"nTop"};
inline constexpr Key<BOOL> kCreate{u"bCreatList"};
}  // namespace ListWndKey

/// A new window, not yet created; null when the framework cannot make one.
ComPtr<IListWnd> MakeListWnd();
