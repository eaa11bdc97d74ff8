#pragma once
// The users who follow the signed-in user, as the host knows them: filled at
// sign-in, then kept up by the plug-in. A host singleton (class id = interface id).
// UI thread only.

#include "platform/corekit/mv_data.h"

struct IFansList : IUnknown {
  static constexpr GUID kIid = "4E232A1D-AD37-47C6-A81F-74B8392F7BAA"_guid;

  /// `*known` (may be null) tells whether the list has heard of the uin at all.
  virtual HRESULT IsFan(DWORD uin, BOOL* is_fan, int* known) = 0;
  /// S_FALSE when the uin was so already. `flag` is 0 and not read.
  virtual HRESULT SetFan(DWORD uin, BOOL is_fan, DWORD flag) = 0;
  /// Marks every uin (DWORDs) as a fan; the flags are 1 and not read.
  virtual HRESULT AddFans(IMVArray* uins, DWORD flag, DWORD flag2) = 0;

 protected:
  ~IFansList() = default;
};
