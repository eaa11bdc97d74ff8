#pragma once
// The host's data store: named sections of records, one record per 32-bit key,
// kept per user under the profile. Sections reach the disk on Save and when the
// host stops. UI thread only.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IMVArray;
struct IMVData;

struct IUserDataSection : IUnknown {
  static constexpr GUID kIid = "C5EE5721-FB5E-4372-B9CF-3194B02578C7"_guid;

  /// The stored record itself: fields set on it change the section.
  /// E_FAIL with *out null when the key has no record.
  virtual HRESULT GetRecord(DWORD key, IMVData** out) = 0;
  /// Stores `record` (by reference) under `key`, replacing what was there.
  virtual HRESULT SetRecord(DWORD key, IMVData* record) = 0;
  /// S_FALSE when the key had no record.
  virtual HRESULT RemoveRecord(DWORD key) = 0;
  /// A new array of the stored records (shared), in ascending key order.
  virtual HRESULT GetRecords(IMVArray** out) = 0;
  /// A new array of the keys (DWORD), ascending.
  virtual HRESULT GetKeys(IMVArray** out) = 0;
  virtual HRESULT Clear() = 0;
  /// The record at a position: the same as SetRecord with the index as key.
  virtual HRESULT SetRecordAt(DWORD index, IMVData* record) = 0;
  /// Writes the section to the disk now. `flags` is 0.
  virtual HRESULT Save(DWORD flags) = 0;

 protected:
  ~IUserDataSection() = default;
};

struct IUserDataService : IUnknown {
  static constexpr GUID kIid = "253DF367-686F-4E92-845D-407C1FD70689"_guid;

  /// The section (owner, name), created empty when missing; the same object while
  /// anybody holds it. E_INVALIDARG for an empty owner or name.
  virtual HRESULT OpenSection(BSTR owner, BSTR section, IUserDataSection** out) = 0;

 protected:
  ~IUserDataService() = default;
};
