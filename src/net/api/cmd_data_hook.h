#pragma once
// A process-wide observer of requests, looked up as a singleton by its own id.
// The plug-in provides none; a host or a test may.

#include "platform/corekit/mv_data.h"

struct ICmdDataHook : IUnknown {
  static constexpr GUID kIid = "FCB6AA86-D990-4F8B-918B-C559CACABB18"_guid;

  /// Sees every request record as it is built, before its body is added. The result is ignored.
  virtual HRESULT OnCmdData(IMVData* request) = 0;

 protected:
  ~ICmdDataHook() = default;
};
