#pragma once
// The two pages of named lists: a user's lists in two tabs, and the page of one
// list with its messages, members, followers and information. The page manager
// makes them by these ids; the banner's update button calls their Refresh while
// they are the current page. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

/// The lists of one user (page key: the uin).
struct IUserListArrayPage : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "09B8C372-A1FF-4EF2-9646-F7D164E0B8E4"_guid;

  /// Reloads the tab shown; a call within 200 ms of the last one is ignored.
  virtual HRESULT Refresh() = 0;
  /// Selects the tab of `sub_type` (0 the user's lists, 1 the lists containing the user).
  virtual HRESULT SetSubType(DWORD sub_type) = 0;

 protected:
  ~IUserListArrayPage() = default;
};

/// The page of one named list (page key: the list id).
struct IListInfoPage : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "A465E580-7A7E-4683-A87F-508F15279888"_guid;

  /// Reloads the sub page shown from its start, or the list's fields while they are not in.
  virtual HRESULT Refresh() = 0;
  /// Shows the sub page of `sub_type`: 0 messages, 1 members, 2 followers, 3 information.
  virtual HRESULT SetSubType(DWORD sub_type) = 0;

 protected:
  ~IListInfoPage() = default;
};

/// Keys of the pages' init records.
namespace ListPageKey {
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<BYTE> kSubType{u"eSubType"};
inline constexpr Key<UINT64> kListId{u"ddwListId"};
}  // namespace ListPageKey
