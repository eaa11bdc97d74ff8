#pragma once
// The host's forced exit: asked for when the host turns out too old for the plug-in.

#include "platform/com/unknown.h"

struct IHostExitService : IUnknown {
  static constexpr GUID kIid = "C056C694-6219-4366-AF1B-C31C37D280EC"_guid;

  /// Ends the host program; `code` is 0.
  virtual HRESULT ForceExit(DWORD code) = 0;

 protected:
  ~IHostExitService() = default;
};
