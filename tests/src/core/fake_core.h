/*
 * CoreScope places a FakeCore in the slot through which the plug-in code reaches its host.
 * Registrations land in `listed`; GetExtensionPoint hands out a FakePoint for one interface id,
 * and its GetExtensions wraps the matching listings in entry objects. Tests steer the core through
 * its public fields and read the same fields to see what was asked of it. FakePoint holds a plain
 * pointer to the core, so the core must outlive every point it gives out.
 */
#pragma once
// A small stand-in for the host core, for the core tests: services by id,
// listeners in registration order (held, as the host holds them), classes by id
// from the test or from the plug-in's own object map.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/entry/core_slot.h"
#include "platform/com/class_factory.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/extension_point.h"
#include "platform/services/mv_core.h"
#include "platform/services/plugin_exports.h"
#include "platform/services/plugin_info.h"

namespace skrib_test {

class FakeCore final : public com::Object<IMVCore> {
 public:
  struct Listing {
    GUID listener;
    ComPtr<IUnknown> object;
  };
  using Creator = std::function<HRESULT(REFIID iid, void** out)>;

  std::map<GUID, ComPtr<IUnknown>> services;
  std::map<GUID, Creator> classes;
  std::vector<Listing> listed;
  std::u16string name = u"Skrib";
  ComPtr<IPluginInfo> info;
  std::vector<std::u16string> events;  // names of the collections asked for
  int creations = 0;
  // Index at which the extension array holds a broken entry, or -1.
  int broken_entry_at = -1;

  HRESULT CreateInstance(REFCLSID clsid, REFIID iid, void** out) override {
    *out = nullptr;
    // Counts requests, including those that fail.
    ++creations;
    // The test's creators come first, so a test can replace a class that the plug-in also
    // provides. When neither side has a factory, the result is REGDB_E_CLASSNOTREG.
    if (auto it = classes.find(clsid); it != classes.end()) return it->second(iid, out);
    ComPtr<IClassFactory> factory;
    if (FAILED(DllGetClassObject(clsid, IClassFactory::kIid, factory.PutVoid()))) return REGDB_E_CLASSNOTREG;
    return factory->CreateInstance(nullptr, iid, out);
  }
  HRESULT QueryService(REFIID sid, void** out) override {
    *out = nullptr;
    auto it = services.find(sid);
    // The service id doubles as the interface id, so an object stored under an id must also answer
    // QueryInterface for it.
    return it == services.end() ? E_NOINTERFACE : it->second->QueryInterface(sid, out);
  }
  HRESULT GetExtensionPoint(REFIID listener, IHostExtensionPoint** out) override;
  // The filter and the extra value are ignored. Interface and object pointer together make a
  // listing unique: a repeat adds nothing and gives S_FALSE, which still passes SUCCEEDED, while
  // the same object may be listed under a second interface.
  HRESULT RegisterExtension(REFIID listener, REFGUID, DWORD_PTR, IUnknown* object) override {
    for (const Listing& l : listed) {
      if (l.listener == listener && l.object.get() == object) return S_FALSE;
    }
    listed.push_back({listener, object});
    return S_OK;
  }
  HRESULT UnregisterExtension(REFIID listener, IUnknown* object) override {
    for (auto it = listed.begin(); it != listed.end(); ++it) {
      if (it->listener == listener && it->object.get() == object) {
        // Erasing invalidates the iterator, so the loop must end here; as duplicates are refused,
        // there is no second match to look for.
        listed.erase(it);
        return S_OK;
      }
    }
    return S_FALSE;
  }
  HRESULT NotifyExtension(REFGUID, REFGUID, LPCWSTR, IMVData*) override { return S_OK; }
  HRESULT GetName(BSTR* out) override {
    *out = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
    // The string was freshly allocated, and the caller has to free it.
    return S_OK;
  }
  HRESULT GetPluginInfo(IPluginInfo** out) override {
    *out = nullptr;
    // A test that sets no info gets E_FAIL and a null pointer.
    return info ? info.CopyTo(out) : E_FAIL;
  }

  size_t ListedCount(REFIID listener) const {
    size_t n = 0;
    for (const Listing& l : listed) n += l.listener == listener;
    return n;
  }
};

// Holds its own reference to the listener, so one that is unlisted in the middle of a firing stays
// alive while the collected entries do.
class FakeEntry final : public com::Object<IHostExtensionEntry> {
 public:
  explicit FakeEntry(ComPtr<IUnknown> object) : object_(std::move(object)) {}
  HRESULT GetExtensionObject(REFIID iid, void** out) override { return object_->QueryInterface(iid, out); }
  HRESULT GetRegistration(GUID* filter, DWORD* flags) override { return S_OK; }

 private:
  ComPtr<IUnknown> object_;
};

// Something that is no extension entry, for a broken list.
class NotAnEntry final : public com::Object<IPluginInfo> {
 public:
  HRESULT GetInfo(IMVData*) override { return E_FAIL; }
};

class FakePoint final : public com::Object<IHostExtensionPoint> {
 public:
  FakePoint(FakeCore* core, REFIID id) : core_(core), id_(id) {}
  HRESULT GetExtensions(IUnknown*, LPCWSTR event, IMVArray** out) override {
    // A collection without a name is recorded as an empty string, so each request leaves one
    // record.
    core_->events.push_back(event ? event : u"");
    // A new array for each call: listeners that come or go while a caller walks it do not change
    // it.
    ComPtr<IMVArray> items = Util::Data::CreateMVArray();
    int index = 0;
    for (const FakeCore::Listing& l : core_->listed) {
      if (l.listener != id_) continue;
      MVValue v;
      v.type = MVT_UNKNOWN;
      v.iid = IHostExtensionEntry::kIid;
      // The index counts only listings under this point's id. With listings of A, B, A and
      // broken_entry_at = 1, the point for A breaks the third listing. The default of -1 never
      // matches.
      if (index++ == core_->broken_entry_at) {
        // The value still claims to hold an entry, so the fault shows only when the object is
        // asked for that interface.
        v.object = ComPtr<IUnknown>(com::Make<NotAnEntry>().get());
      } else {
        v.object = ComPtr<IUnknown>(com::Make<FakeEntry>(l.object).get());
      }
      items->AppendValue(std::move(v));
    }
    *out = items.Detach();
    return S_OK;
  }
  HRESULT GetId(GUID* id) override {
    *id = id_;
    return S_OK;
  }

 private:
  FakeCore* core_;
  GUID id_;
};

// Defined down here because it needs the complete FakePoint. An interface without listeners still
// gets a point, whose array is then empty.
inline HRESULT FakeCore::GetExtensionPoint(REFIID listener, IHostExtensionPoint** out) {
  *out = com::Make<FakePoint>(this, listener).Detach();
  return S_OK;
}

class FakeInfo final : public com::Object<IPluginInfo> {
 public:
  explicit FakeInfo(std::u16string name, bool has_name = true) : name_(std::move(name)), has_name_(has_name) {}
  HRESULT GetInfo(IMVData* info) override {
    // Without a name the record is left as it was and the call still succeeds, so a missing name
    // can be tested apart from a failed call.
    if (has_name_) info->SetAs(u"name", name_);
    return S_OK;
  }

 private:
  std::u16string name_;
  bool has_name_;
};

/// Puts a fresh fake core into the plug-in's slot for one test.
class CoreScope {
 public:
  CoreScope() : core(com::Make<FakeCore>()) { core::SetCoreSlot(core.get()); }
  // The slot is emptied before the member `core` gives up its reference, so it never points at a
  // destroyed core. It is not set back to an earlier core, so scopes do not nest.
  ~CoreScope() { core::SetCoreSlot(nullptr); }
  ComPtr<FakeCore> core;
};

}  // namespace skrib_test
