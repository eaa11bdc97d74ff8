#pragma once
// The module's table of creatable classes, in registration order, each with its
// class factory made on first request and kept until the library unloads.

#include <string_view>
#include <vector>

#include "core/api/object_entry.h"
#include "core/module/class_table.h"

namespace core::module {

struct MapEntry {
  ClassEntry entry;
  Threading threading = Threading::kFree;
};

/// Every class that registered itself, in registration order (classes outside the
/// ranking table come last, by name).
const std::vector<MapEntry>& ObjectMap();

/// The class factory of `clsid` queried for `iid`; CLASS_E_CLASSNOTAVAILABLE for a
/// class outside the map.
HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);

}  // namespace core::module
