#pragma once
// The host's settings store for the plug-in, a singleton created through the core
// with its interface id as class id. Temporary values live while the host runs;
// settings outlive a restart. UI thread only.

#include "platform/com/unknown.h"

struct IMVData;

/// Named switches and numbers kept by the host. Keys match exactly.
struct ISkribSettings : IUnknown {
  static constexpr GUID kIid = "EB64A841-5A7C-40A1-A23D-2F5FF788A59D"_guid;

  /// Stored at once; a value of the other type under the same key is replaced.
  virtual HRESULT SetBool(LPCWSTR key, BOOL value) = 0;
  /// E_FAIL with *value untouched when the key has no value of this type.
  virtual HRESULT GetBool(LPCWSTR key, BOOL* value) = 0;
  virtual HRESULT SetDWord(LPCWSTR key, DWORD value) = 0;
  virtual HRESULT GetDWord(LPCWSTR key, DWORD* value) = 0;

 protected:
  ~ISkribSettings() = default;
};

struct ISkribSettingStore : IUnknown {
  static constexpr GUID kIid = "DFA53DAA-2D8B-4962-BC0C-489B488F30B3"_guid;

  /// The record of temporary values, the same object for the whole run.
  virtual HRESULT GetTempData(IMVData** out) = 0;
  virtual HRESULT GetSettings(ISkribSettings** out) = 0;

 protected:
  ~ISkribSettingStore() = default;
};
