#pragma once
// The plug-in's cache of process-wide objects: one object per class id, created
// through the host core on first request. UI thread only.

#include "platform/services/skrib_service.h"

struct ISkribSingletonService : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "1FE2FA4F-3C50-4040-AD92-7BFC54115EC3"_guid;

  /// The kept object queried for `iid`; creates and keeps it on the first request.
  /// E_FAIL when the creation fails (nothing is kept, the next call tries again).
  virtual HRESULT GetSingleton(REFCLSID clsid, REFIID iid, void** out) = 0;
  /// The kept object queried for `iid`; E_FAIL when none is kept. Creates nothing.
  virtual HRESULT QuerySingleton(REFCLSID clsid, REFIID iid, void** out) = 0;

 protected:
  ~ISkribSingletonService() = default;
};
