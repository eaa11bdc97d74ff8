#pragma once
// One roaming option of the plug-in: where it is kept, its kind and default, and how
// it is uploaded, set, downloaded and announced. Made from the table for one call.

#include "platform/com/com_ptr.h"
#include "platform/services/adv_config_ext.h"

namespace roaming {

enum class ItemKind { kBool, kMinint };

struct ItemRow {
  WORD id;
  const char16_t* field;  // under the main key "Skrib"
  ItemKind kind;
  DWORD fallback;
};

/// The plug-in's options in the order of full uploads and downloads; null for an unknown id.
const ItemRow* FindItem(WORD id);
const ItemRow* ItemsBegin();
const ItemRow* ItemsEnd();

class CRoamingItem {
 public:
  explicit CRoamingItem(const ItemRow& row) : row_(row) {}

  /// Adds the value to a full upload unless it is the default.
  void Upload(IAdvConfigCollector* collector) const;
  /// The stored value or the default, as the item's kind writes it.
  void GetValue(void* value) const;
  /// Stores a new value, announces it and, with a collector, uploads it.
  void SetValue(const void* value, IAdvConfigCollector* collector) const;
  /// Takes a downloaded record: stored and announced, not uploaded again.
  void Download(IMVData* record) const;
  void OnValueChanged(const void* value) const;

 private:
  DWORD Read() const;
  ComPtr<IMVData> Encode(DWORD value) const;

  const ItemRow& row_;
};

}  // namespace roaming
