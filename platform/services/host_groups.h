#pragma once
// The host's chat groups that the signed-in user belongs to, by group id, with their
// members. UI thread only.

#include "platform/corekit/mv_data.h"

struct IHostGroups : IUnknown {
  static constexpr GUID kIid = "76063A86-D553-44A6-AF7A-12AE87211AA7"_guid;

  /// A new array of the group's member records ("dwUin"); E_FAIL for a group the
  /// host does not know.
  virtual HRESULT GetGroupMembers(DWORD group_id, IMVArray** members) = 0;

 protected:
  ~IHostGroups() = default;
};
