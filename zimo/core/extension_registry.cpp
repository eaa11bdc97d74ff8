/*
 * Keeps, for each extension point id, a list of registered objects in order of arrival, and hands
 * out copies of it. An object goes in with its filter, flags and optional parameter wrapped in an
 * entry, and is known afterwards by its COM identity. Readers work on snapshots that hold their
 * own references, so callbacks may register or unregister while a list is being walked.
 */
#include "zimo/core/extension_registry.h"

#include <algorithm>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"

namespace zimo {
namespace {

// COM promises the same IUnknown pointer for one object whichever interface is asked, so these
// pointers can be compared where interface pointers could not. Null gives null.
ComPtr<IUnknown> IdentityOf(IUnknown* object) {
  ComPtr<IUnknown> id;
  if (object) object->QueryInterface(IUnknown::kIid, id.PutVoid());
  return id;
}

class CRegisteredEntry final : public com::Object<IHostExtensionEntry> {
 public:
  CRegisteredEntry(IUnknown* object, REFGUID filter, DWORD flags) : object_(object), filter_(filter), flags_(flags) {}

  HRESULT GetExtensionObject(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    return object_->QueryInterface(iid, out);
  }
  HRESULT GetRegistration(GUID* filter, DWORD* flags) override {
    // Either pointer may be null when the caller wants only the other value.
    if (filter) *filter = filter_;
    if (flags) *flags = flags_;
    return S_OK;
  }

 private:
  ComPtr<IUnknown> object_;
  GUID filter_;
  DWORD flags_;
};

class CExtensionPoint final : public com::Object<IHostExtensionPoint> {
 public:
  CExtensionPoint(ExtensionRegistry* registry, IUnknown* owner, REFIID id)
      : registry_(registry), owner_(owner), id_(id) {}

  HRESULT GetExtensions(IUnknown* match, LPCWSTR event, IMVArray** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A match object that yields no IHostExtensionMatch sets no condition, and every entry of the
    // point is listed.
    ComPtr<IHostExtensionMatch> test = QueryAs<IHostExtensionMatch>(match);
    ComPtr<IMVArray> items = Util::Data::CreateMVArray();
    if (!items) return E_OUTOFMEMORY;
    {
      // Accepts is outside code that may change the registry; the snapshot keeps this walk valid.
      for (auto& entry : registry_->Snapshot(id_)) {
        if (test) {
          GUID filter{};
          DWORD flags = 0;
          entry->GetRegistration(&filter, &flags);
          if (!test->Accepts(filter, flags)) continue;
        }
        MVValue v;
        v.type = MVT_UNKNOWN;
        v.iid = IHostExtensionEntry::kIid;
        v.object = ComPtr<IUnknown>(entry.get());
        items->AppendValue(std::move(v));
      }
    }
    *out = items.Detach();
    return S_OK;
  }
  HRESULT GetId(GUID* id) override {
    if (!id) return E_POINTER;
    *id = id_;
    return S_OK;
  }

 private:
  // A bare pointer: the reference in owner_ is the only thing held here, so the registry must live
  // as long as that owner does.
  ExtensionRegistry* registry_;
  ComPtr<IUnknown> owner_;
  GUID id_;
};

}  // namespace

// An object is listed once a point. A second call gives S_FALSE and keeps the first filter, flags
// and parameter; the same object may still be listed at other points.
HRESULT ExtensionRegistry::Register(REFIID point, REFGUID filter, DWORD flags, IUnknown* object, IMVData* parameter) {
  if (!object) return E_POINTER;
  ComPtr<IUnknown> id = IdentityOf(object);
  if (!id) return E_NOINTERFACE;
  auto& list = points_[point];
  for (const Listed& l : list) {
    if (l.identity == id) return S_FALSE;
  }
  list.push_back({com::Make<CRegisteredEntry>(object, filter, flags), id, ComPtr<IMVData>(parameter)});
  return S_OK;
}

HRESULT ExtensionRegistry::Unregister(REFIID point, IUnknown* object) {
  auto it = points_.find(point);
  if (it == points_.end() || !object) return S_FALSE;
  ComPtr<IUnknown> id = IdentityOf(object);
  auto& list = it->second;
  auto pos = std::find_if(list.begin(), list.end(), [&](const Listed& l) { return l.identity && l.identity == id; });
  if (pos == list.end()) return S_FALSE;
  Listed gone = std::move(*pos);  // released after the list is consistent again
  list.erase(pos);
  return S_OK;
}

// Such an entry has no identity, so it is not checked for duplicates and Unregister cannot find
// it; it stays until Clear.
void ExtensionRegistry::AddEntry(REFIID point, ComPtr<IHostExtensionEntry> entry) {
  if (entry) points_[point].push_back({std::move(entry), nullptr, nullptr});
}

std::vector<ComPtr<IHostExtensionEntry>> ExtensionRegistry::Snapshot(REFIID point) const {
  std::vector<ComPtr<IHostExtensionEntry>> out;
  auto it = points_.find(point);
  if (it == points_.end()) return out;
  out.reserve(it->second.size());
  for (const Listed& l : it->second) out.push_back(l.entry);
  return out;
}

// The parameter is null for entries added ready-made or registered without one.
std::vector<std::pair<ComPtr<IHostExtensionEntry>, ComPtr<IMVData>>> ExtensionRegistry::SnapshotWithParameters(
    REFIID point) const {
  std::vector<std::pair<ComPtr<IHostExtensionEntry>, ComPtr<IMVData>>> out;
  auto it = points_.find(point);
  if (it == points_.end()) return out;
  out.reserve(it->second.size());
  for (const Listed& l : it->second) out.emplace_back(l.entry, l.parameter);
  return out;
}

// The id is not looked up here, so a point with no registrations also gets an object, whose list
// is then empty.
ComPtr<IHostExtensionPoint> ExtensionRegistry::Point(REFIID point, IUnknown* owner) {
  return com::Make<CExtensionPoint>(this, owner, point);
}

void ExtensionRegistry::Clear() {
  // The map is emptied before the references go, so a destructor that calls back into the registry
  // meets an empty one.
  auto gone = std::move(points_);
  points_.clear();
  gone.clear();
}

}  // namespace zimo
