#pragma once
// What the host knows of a plug-in, read from its manifest.

#include "platform/com/unknown.h"

struct IMVData;

struct IPluginInfo : IUnknown {
  static constexpr GUID kIid = "652E54B9-E7BC-4A01-ACEF-AC304667E40C"_guid;

  /// Adds the string fields "name", "version" and "library" to `info`. Values may
  /// be string-bundle references. E_POINTER for a null record.
  virtual HRESULT GetInfo(IMVData* info) = 0;

 protected:
  ~IPluginInfo() = default;
};
