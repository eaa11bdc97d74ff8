#pragma once
// Writes and removes the key-store entries of the module and its classes.

#include <string>

#include "core/module/object_map.h"

namespace core::module {

/// The module's id: its AppID and the type-library id in the class entries.
inline constexpr GUID kModuleId = "C3535552-C3D2-4665-AFBA-039831CED807"_guid;
/// The product name, also the AppID's default value.
inline constexpr char16_t kProductName[] = u"Skrib";

/// The module's AppID entry first, then every class in map order; the first failure
/// stops the rest and is returned.
HRESULT RegisterServer(const std::vector<MapEntry>& classes, const std::u16string& module_path);
/// Every class first, then the AppID entry; the first failure stops the rest.
HRESULT UnregisterServer(const std::vector<MapEntry>& classes);

}  // namespace core::module
