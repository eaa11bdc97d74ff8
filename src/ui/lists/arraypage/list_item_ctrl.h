#pragma once
// One row of a user's lists page: a list's name, description and counts, or for a
// private list or one under audit that somebody else made only a prompt, with the
// buttons and the context menu of what the signed-in user may do with it. The row
// keeps itself current from the list events and hides itself when its list goes.
// UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/events.h"

inline constexpr CLSID CLSID_UserListItemCtrl = "5B2D3F48-7DAB-4B2D-879C-C7973AE7553E"_guid;

/// Raised, without a record, right after the row hid itself because its list was
/// deleted or the signed-in user left a list of the tab that contains the user.
inline constexpr DWORD kListItemRemoved = ToId(ControlEvent::kOwnFirst) + 1;

struct IUserListItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "D040003C-3B17-4571-AA84-C18348E47A04"_guid;

  /// Forgets the list; the name and the description become empty.
  virtual HRESULT Clear() = 0;
  /// 0 the page user's own and followed lists, 1 the lists that contain the page user.
  virtual HRESULT SetListType(DWORD type) = 0;
  virtual HRESULT SetPageUin(DWORD uin) = 0;
  /// Shows the list; `in_lists` ("arrListId") names the lists that contain the
  /// signed-in user. E_FAIL for the id 0 or a list the row may not show (it stays hidden).
  virtual HRESULT SetListData(UINT64 list_id, IMVData* in_lists) = 0;

 protected:
  ~IUserListItemCtrl() = default;
};
