#pragma once
// The manager of the users' information cards: one card per uin, a few at a
// time. A service of the plug-in; UI thread only.

#include "platform/services/skrib_service.h"

struct ISkribUserInfoMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "07DCB229-1C46-48CD-9E5D-5C3DA5E1E758"_guid;

  /// Opens the card of `uin`, or brings it forward. E_FAIL when no more cards may
  /// open or the card cannot be made.
  virtual HRESULT ShowUserInfo(DWORD uin) = 0;

 protected:
  ~ISkribUserInfoMgr() = default;
};
