#pragma once
// Told when user data was saved: for each uin, the change mask (UserInfoMask bits)
// of what changed.

#include "platform/corekit/mv_data.h"

#include <map>

/// uin -> change mask.
using UserInfoChangeMap = std::map<DWORD, DWORD>;

struct ISkribUserInfoEvt : IUnknown {
  static constexpr GUID kIid = "81A83939-E4B6-46D8-B470-ADD0EEA3F9C6"_guid;

  /// The map lives for the call only.
  virtual HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) = 0;

 protected:
  ~ISkribUserInfoEvt() = default;
};
