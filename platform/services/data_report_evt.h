#pragma once
// The host's request to send pending usage data now. Fired to every listener at
// shut-down, after the windows close and before the services' OnExit, while the
// command channel still works.

#include "platform/com/unknown.h"

struct IMVDataReportEvt : IUnknown {
  static constexpr GUID kIid = "203678D2-170C-41BD-B66B-532F3235BDEF"_guid;

  virtual HRESULT OnDataReport() = 0;

 protected:
  ~IMVDataReportEvt() = default;
};
