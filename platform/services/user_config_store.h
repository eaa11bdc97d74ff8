#pragma once
// The host's configuration tree: named sections holding records, arrays and
// further sections, kept across runs. Arrays and records are the stored objects
// themselves: change them in place, the store keeps them. UI thread only.

#include "platform/com/unknown.h"

struct IMVArray;
struct IMVData;

struct IUserConfigSection : IUnknown {
  static constexpr GUID kIid = "6A6BA1B3-89CB-484A-831E-DAB02564596D"_guid;

  /// The array under `key`, created empty when missing.
  virtual HRESULT OpenArray(LPCWSTR key, IMVArray** out) = 0;
  /// The array under `key`; E_FAIL when there is none.
  virtual HRESULT FindArray(LPCWSTR key, IMVArray** out) = 0;
  /// The same pair for records.
  virtual HRESULT OpenRecord(LPCWSTR key, IMVData** out) = 0;
  virtual HRESULT FindRecord(LPCWSTR key, IMVData** out) = 0;
  /// The same pair for nested sections.
  virtual HRESULT OpenSection(LPCWSTR name, IUserConfigSection** out) = 0;
  virtual HRESULT FindSection(LPCWSTR name, IUserConfigSection** out) = 0;

 protected:
  ~IUserConfigSection() = default;
};

struct IUserConfigStore : IUnknown {
  static constexpr GUID kIid = "36E6FF01-0B47-460C-83F8-D7FE4628D3EE"_guid;

  /// The top-level section `name`; E_FAIL when there is none. `flags` is not read.
  virtual HRESULT FindSection(LPCWSTR name, DWORD flags, IUserConfigSection** out) = 0;
  /// The same, created empty when missing. Both reserved values are 0.
  virtual HRESULT OpenSection(LPCWSTR name, DWORD reserved, DWORD reserved2, IUserConfigSection** out) = 0;

 protected:
  ~IUserConfigStore() = default;
};
