#pragma once
// The own fans, loaded once (at most 900) and kept current from relation pushes.
// A service of the plug-in; UI thread only.

#include "platform/services/skrib_service.h"

struct IMVArray;

struct IFansListMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "AF61B7C1-3FB4-4172-8139-B1AA5DCA993B"_guid;

  /// Starts loading the fans; S_FALSE when loading or loaded already.
  virtual HRESULT UpdateFansList() = 0;
  /// A new array of the fans' account records ("strAccountID", "strNick"), by uin.
  virtual HRESULT GetFansInfoList(IMVArray** out) = 0;

 protected:
  ~IFansListMgr() = default;
};
