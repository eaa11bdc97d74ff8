#pragma once
// The host's options, by number: switches and small numbers that the host and the
// plug-in share, kept across runs. UI thread only.

#include "platform/com/unknown.h"

struct IHostValueService : IUnknown {
  static constexpr GUID kIid = "D627884D-0915-41A0-8A8A-152116C658F6"_guid;

  /// Reads option `id`; `param` is 0 or a context object. E_FAIL with *value
  /// untouched when the option has no value, so a caller's preset is its default.
  virtual HRESULT QueryValue(DWORD id, DWORD_PTR param, DWORD* value) = 0;
  /// Stores option `id`; S_FALSE when it held that value already.
  virtual HRESULT SetValue(DWORD id, DWORD_PTR param, const DWORD* value) = 0;

 protected:
  ~IHostValueService() = default;
};
