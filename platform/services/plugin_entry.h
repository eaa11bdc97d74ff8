#pragma once
// The object through which the host starts and stops a plug-in. The host creates
// it by the plug-in's entry class id, calls Start once the core is ready and Stop
// at shut-down, after every service's OnExit.

#include "platform/com/dispatch.h"

struct IMVCore;

struct IPluginEntry : IDispatch {
  using Parent = IDispatch;
  static constexpr GUID kIid = "AC92728F-C7A3-4CA4-A12A-7878897B8BF8"_guid;

  /// `reserved` is null; the host passes nothing else there.
  virtual HRESULT Start(IMVCore* core, IUnknown* reserved) = 0;
  virtual HRESULT Stop() = 0;

 protected:
  ~IPluginEntry() = default;
};
