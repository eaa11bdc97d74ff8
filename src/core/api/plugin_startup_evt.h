#pragma once
// Heard once per start of the plug-in by every listener registered with the host
// core before the start, in registration order. UI thread.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct ISkribPluginStartupEvt : IUnknown {
  static constexpr GUID kIid = "A02342FC-4FF5-43AC-A055-4EACEBD13CA6"_guid;

  /// `name` is the plug-in's name from the host's information, empty when it has none.
  virtual HRESULT OnPluginStartup(BSTR name) = 0;

 protected:
  ~ISkribPluginStartupEvt() = default;
};
