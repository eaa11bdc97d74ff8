#pragma once
// Puts a class into the plug-in's object map, so that hosts can create it by its
// class id. One line in the class's own source file:
//
//   SKRIB_OBJECT_ENTRY(CFooMgr);   // uses CFooMgr::kClsid
//
// A class derived from com::Aggregable can also be created inside an outer object.

#include <string_view>

#include "platform/com/class_factory.h"

namespace core {

struct ClassEntry {
  std::u16string_view name;
  CLSID clsid;
  com::CreatorFn create;
};

/// Adds a class; called while the library loads. A second entry for a class id
/// already in the map is ignored (and logged when the map is first used).
void AddToObjectMap(const ClassEntry& entry);

template <class T>
struct ObjectEntry {
  explicit ObjectEntry(std::u16string_view name) { AddToObjectMap({name, T::kClsid, com::CreatorOf<T>()}); }
};

}  // namespace core

#define SKRIB_OBJECT_ENTRY(C) static const ::core::ObjectEntry<C> skrib_object_entry_##C(u## #C)
