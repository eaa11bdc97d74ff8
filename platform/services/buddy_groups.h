#pragma once
// The signed-in user's buddy list as the host arranges it: groups by a small id,
// and the buddies of each group. The host fills them at sign-in. UI thread only.

#include "platform/corekit/mv_data.h"

struct IHostBuddyGroups : IUnknown {
  static constexpr GUID kIid = "4A2E4F63-A211-46ED-839F-DDFF760D27E8"_guid;

  /// A new array of the group ids (BYTE), in the list's order; `kind` 1 asks for every group.
  virtual HRESULT GetGroupIds(DWORD kind, IMVArray** ids) = 0;
  /// The group's record ("cGroupId", "strName"); E_FAIL for an id that is no group.
  virtual HRESULT GetGroup(BYTE id, IMVData** group) = 0;

 protected:
  ~IHostBuddyGroups() = default;
};

struct IHostBuddyList : IUnknown {
  static constexpr GUID kIid = "CEE82B03-34B7-4CD4-BE95-3B743A49F1F1"_guid;

  /// A new array of the uins (DWORD) of the group's buddies, ascending; E_FAIL for no group.
  virtual HRESULT GetBuddiesOfGroup(BYTE group, IMVArray** uins) = 0;

 protected:
  ~IHostBuddyList() = default;
};
