#pragma once
// A member window over members its creator gives: for an existing list or for one
// not created yet (the id with all bits set). It sends nothing; after it closed,
// its creator reads how it closed and which uins were added and removed.
// SetListId and SetMemberArray come before the window is created. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/window.h"

inline constexpr CLSID CLSID_ListInfoMemberWnd = "E99E76E1-1F23-4CE7-AED7-B7B491ED9392"_guid;

/// The list id of a list that does not exist yet.
inline constexpr UINT64 kListNotCreated = ~UINT64{0};

/// How the window closed.
enum ListInfoMemberCloseReason : DWORD {
  kMemberWndClosedOk = 1,
  kMemberWndCancelled = 2,
  kMemberWndClosedByCreator = 3,
};

struct IListInfoMemberWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "C4474805-5C9E-41A8-A27B-BB7EA8DE7821"_guid;

  virtual HRESULT SetListId(UINT64 list_id) = 0;
  /// The members to show (DWORD uins); the window keeps a reference.
  virtual HRESULT SetMemberArray(IMVArray* uins) = 0;
  /// New arrays of the added and the removed uins, ascending; one added and removed again is in neither.
  virtual HRESULT GetChanges(IMVArray** added, IMVArray** removed) = 0;
  virtual HRESULT GetCloseReason(DWORD* out) = 0;
  /// Ends an open box and closes the window (reason 3).
  virtual HRESULT Close() = 0;

 protected:
  ~IListInfoMemberWnd() = default;
};
