#include "core/module/object_map.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "core/api/log.h"
#include "platform/com/cached_factory.h"

namespace core::module {

namespace {

struct Registry {
  std::mutex lock;
  std::vector<ClassEntry> added;  // in the order the library's files ran
  std::vector<MapEntry> map;      // built once, on first use
  bool built = false;
  std::vector<ComPtr<com::CachedFactory>> factories;  // parallel to map
};

// Built on first use, so that entries added by any file's initialiser find it;
// destroyed when the library unloads, releasing the kept factories.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

void BuildLocked(Registry& r) {
  if (r.built) return;
  r.built = true;
  // Each class's place in the ranking is looked up once, not at every comparison of the sort.
  std::set<std::pair<GUID, std::u16string_view>> taken;
  std::vector<std::pair<std::size_t, MapEntry>> ranked;
  ranked.reserve(r.added.size());
  for (const ClassEntry& e : r.added) {
    if (!taken.insert({e.clsid, e.name}).second) {
      SKLOG(3, u"Skrib|Module", u"class %s: its class id is taken already", std::u16string(e.name).c_str());
      continue;
    }
    std::size_t index = ClassRankCount();
    const ClassRank* rank = FindClassRank(e.name, &index);
    ranked.push_back({index, {e, rank ? rank->threading : Threading::kFree}});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second.entry.name < b.second.entry.name;
  });
  r.map.reserve(ranked.size());
  for (auto& kept : ranked) r.map.push_back(std::move(kept.second));
  r.factories.resize(r.map.size());
}

}  // namespace

}  // namespace core::module

namespace core {

void AddToObjectMap(const ClassEntry& entry) {
  auto& r = module::TheRegistry();
  std::lock_guard guard(r.lock);
  r.added.push_back(entry);
  r.built = false;
  r.map.clear();
  r.factories.clear();
}

}  // namespace core

namespace core::module {

const std::vector<MapEntry>& ObjectMap() {
  auto& r = TheRegistry();
  std::lock_guard guard(r.lock);
  BuildLocked(r);
  return r.map;
}

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto& r = TheRegistry();
  ComPtr<com::CachedFactory> factory;
  {
    std::lock_guard guard(r.lock);
    BuildLocked(r);
    auto it = std::find_if(r.map.begin(), r.map.end(), [&](const MapEntry& m) { return m.entry.clsid == clsid; });
    if (it == r.map.end()) return CLASS_E_CLASSNOTAVAILABLE;
    auto& kept = r.factories[static_cast<std::size_t>(it - r.map.begin())];
    if (!kept) kept = com::CachedFactory::Create(it->entry.create);
    factory = kept;
  }
  return factory->QueryInterface(iid, out);
}

}  // namespace core::module
