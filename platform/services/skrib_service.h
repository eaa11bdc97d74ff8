#pragma once
// The common base of the plug-in's services. The host creates a service on its
// first look-up, calls OnInit before handing it out, and OnExit once at shut-down,
// before the plug-in entry is stopped.

#include "platform/com/dispatch.h"

struct ISkribService : IDispatch {
  using Parent = IDispatch;
  static constexpr GUID kIid = "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid;

  /// A failure is logged by the host; the service is handed out all the same.
  virtual HRESULT OnInit() = 0;
  virtual HRESULT OnExit() = 0;

 protected:
  ~ISkribService() = default;
};
