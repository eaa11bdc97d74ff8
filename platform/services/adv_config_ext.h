#pragma once
// Roaming options: numbered settings that the host keeps in step with its servers.
// An owner of items serves IMVAdvConfigExt: the host asks it to read, write, collect
// and apply its items. Listeners of one item's changes register with
// AdvConfig::API::RegisterExtension (adv_config.h) and hear OnValueChanged. UI thread.

#include "platform/com/unknown.h"

struct IMVData;

/// Gathers the records of an upload: one record per item.
struct IAdvConfigCollector : IUnknown {
  static constexpr GUID kIid = "B1EF26BF-69A5-4159-8AA2-177D84B961DB"_guid;

  /// A later record of the same item replaces the earlier one.
  virtual HRESULT AddItem(WORD id, IMVData* record) = 0;

 protected:
  ~IAdvConfigCollector() = default;
};

/// The records of a download, by item.
struct IAdvConfigContainer : IUnknown {
  static constexpr GUID kIid = "8A8CE13B-8FF2-4123-A306-0EEEA056AC0C"_guid;

  /// S_OK with a record and a reference; S_FALSE and null when the download lacks the item.
  virtual HRESULT GetItem(WORD id, IMVData** out) = 0;

 protected:
  ~IAdvConfigContainer() = default;
};

struct IMVAdvConfigExt : IUnknown {
  static constexpr GUID kIid = "5692D4B5-92A7-454B-9024-F4CF96E1D4FC"_guid;

  /// Adds every item that differs from its default.
  virtual HRESULT CollectUploadData(IAdvConfigCollector* collector) = 0;
  /// Writes the item's value: a BOOL for a switch, one byte for a small number.
  /// E_FAIL for an item that this owner does not serve.
  virtual HRESULT GetValue(WORD id, DWORD reserved, void* value) = 0;
  /// Stores a value (of the item's type) and, when it changed, tells the item's
  /// listeners and adds it to `collector` (may be null). E_FAIL for an unknown item.
  virtual HRESULT SetValue(WORD id, DWORD reserved, const void* value, IAdvConfigCollector* collector) = 0;
  /// Takes every item that the download holds.
  virtual HRESULT ApplyDownloadData(IAdvConfigContainer* container) = 0;
  /// Heard by the listeners of an item when its value changed; `value` as GetValue writes it.
  virtual HRESULT OnValueChanged(WORD id, const void* value) = 0;

 protected:
  ~IMVAdvConfigExt() = default;
};
