#pragma once
// Puts a class into the plug-in's object map, so that hosts can create it by its
// class id. One line in the class's own source file:
//
//   SKRIB_OBJECT_ENTRY(CFooMgr);   // uses CFooMgr::kClsid
//
// A class derived from com::Aggregable can also be created inside an outer object.

#include <new>
#include <string_view>

#include "platform/com/class_factory.h"

namespace core {

struct ClassEntry {
  std::u16string_view name;
  CLSID clsid;
  com::CreatorFn create;
  /// A second id of a class registered under its own id too: it names no ProgID.
  bool second_id = false;
};

/// Adds a class; called while the library loads. Several classes may share a class id,
/// which then creates the first of them in registration order; the same class under
/// the same id twice is ignored (and logged when the map is first used).
void AddToObjectMap(const ClassEntry& entry);

/// The class's creator; running out of memory gives E_OUTOFMEMORY, not an exception
/// across the library's boundary.
template <class T>
HRESULT CreateClassInstance(IUnknown* outer, REFIID iid, void** out) {
  try {
    return com::CreatorOf<T>()(outer, iid, out);
  } catch (const std::bad_alloc&) {
    if (out) *out = nullptr;
    return E_OUTOFMEMORY;
  }
}

template <class T>
struct ObjectEntry {
  explicit ObjectEntry(std::u16string_view name) { AddToObjectMap({name, T::kClsid, &CreateClassInstance<T>}); }
  /// The class under a second id, such as the interface id its users create it by.
  ObjectEntry(std::u16string_view name, const CLSID& id) {
    bool second = false;
    if constexpr (requires { T::kClsid; }) second = id != T::kClsid;
    AddToObjectMap({name, id, &CreateClassInstance<T>, second});
  }
};

}  // namespace core

#define SKRIB_OBJECT_ENTRY(C) static const ::core::ObjectEntry<C> skrib_object_entry_##C(u## #C)
#define SKRIB_OBJECT_ALIAS(C, ID) static const ::core::ObjectEntry<C> skrib_object_alias_##C(u## #C, ID)
