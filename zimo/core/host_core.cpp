/*
 * Resolves classes, services and extension points for the host and one plug-in. CreateInstance and
 * QueryService try the host's own entries first and fall back to the plug-in, whose objects come
 * from CreatePluginObject and its cached class factories. Services start on their first look-up
 * and are noted in started_, which ExitServices walks to stop them. Manifest extensions are listed
 * at construction as lazy entries that start their provider only when first used. ExitServices has
 * to run before Shutdown, because Shutdown empties started_ and sets stopping_, after which
 * look-ups and creations fail.
 */
#include "zimo/core/host_core.h"

#include <algorithm>

#include "platform/com/class_factory.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/chat_frame_ext.h"
#include "platform/services/folder_registry.h"
#include "platform/services/plugin_info.h"
#include "platform/services/route_service.h"
#include "platform/services/skrib_extension_provider.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

// GUID text is plain ASCII, so narrowing each UTF-16 unit to a char loses nothing.
std::string Text(const GUID& g) {
  std::u16string s = com::GuidToString(g);
  return std::string(s.begin(), s.end());
}

// The cast to unsigned keeps a failure code at eight digits: E_FAIL gives "0x80004005", ten
// characters and a terminator, which fits the 16 bytes.
std::string Hex(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

class CPluginInfo final : public com::Object<IPluginInfo> {
 public:
  // Copies the three texts, so the object stays valid without the manifest or the core.
  explicit CPluginInfo(const Manifest& m)
      : name_(m.name), version_(m.version), library_(m.library.begin(), m.library.end()) {}

  HRESULT GetInfo(IMVData* info) override {
    if (!info) return E_POINTER;
    info->SetAs(u"name", name_);
    info->SetAs(u"version", version_);
    info->SetAs(u"library", library_);
    return S_OK;
  }

 private:
  std::u16string name_, version_, library_;
};

}  // namespace

/// A manifest entry of an extension point: asks the plug-in's provider for the
/// serving object on first use and keeps it until the host stops.
class CHostCore::CProvidedEntry final : public com::Object<IHostExtensionEntry> {
 public:
  CProvidedEntry(CHostCore* core, const ManifestExtension& ext) : core_(core), ext_(ext) {}

  // Only a successful result is cached in object_, so a failed request starts over at the next
  // call. After Drop both object_ and core_ are null, and the call ends in E_UNEXPECTED.
  HRESULT GetExtensionObject(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!object_) {
      if (!core_ || core_->stopping()) return E_UNEXPECTED;
      auto provider = QueryAs<ISkribExtensionProvider>(core_->PluginService(ext_.provider, ExitOrder::kNormal).get());
      if (!provider) return E_FAIL;
      ComPtr<IUnknown> object;
      HRESULT hr = provider->GetExtension(ext_.point, ext_.clsid, 0, object.PutVoid());
      if (FAILED(hr) || !object) {
        // Every firing asks again; the log says it once.
        if (!failure_logged_) {
          HostLog("extension",
                  "the provider gives no object of " + Text(ext_.clsid) + " for " + Text(ext_.point) + ": " + Hex(hr));
          failure_logged_ = true;
        }
        // A provider can report success and still hand out nothing; S_OK must not reach the caller
        // with a null object, so it becomes E_FAIL.
        return FAILED(hr) ? hr : E_FAIL;
      }
      object_ = std::move(object);
    }
    return object_->QueryInterface(iid, out);
  }
  // Either pointer may be null; NotifyExtension passes null for the flags.
  HRESULT GetRegistration(GUID* filter, DWORD* flags) override {
    if (filter) *filter = ext_.filter;
    if (flags) *flags = 0;
    return S_OK;
  }

  // Others may still hold this entry after the core lets go of it, so the raw back pointer has to
  // be cut along with the plug-in's object.
  void Drop() {
    object_.Reset();
    core_ = nullptr;
  }

 private:
  CHostCore* core_;  // the core outlives this link: Drop cuts it at shut-down
  ManifestExtension ext_;
  ComPtr<IUnknown> object_;
  bool failure_logged_ = false;
};

CHostCore::CHostCore(Manifest manifest, PluginExports exports) : manifest_(std::move(manifest)), exports_(exports) {
  // Reads the member, since the parameter has already been moved from.
  for (const ManifestService& s : manifest_.services) plugin_services_[s.id] = s;
  info_ = com::Make<CPluginInfo>(manifest_);
  ListManifestExtensions();
}

// Each entry goes into two lists: extensions_ finds it by point, while provided_ keeps the
// concrete type so that Shutdown can call Drop. No plug-in code runs here.
void CHostCore::ListManifestExtensions() {
  for (const ManifestExtension& ext : manifest_.extensions) {
    auto entry = com::Make<CProvidedEntry>(this, ext);
    provided_.push_back(entry);
    extensions_.AddEntry(ext.point, entry);
  }
}

void CHostCore::AddHostClass(REFCLSID clsid, ClassMaker make) { host_classes_[clsid] = std::move(make); }

// Only records how to make the service; its object stays null until QueryService asks for it. A
// second call with the same id replaces the first record.
void CHostCore::AddHostService(REFIID sid, ServiceMaker make, std::function<void()> on_exit, ExitOrder order) {
  host_services_[sid] = HostService{std::move(make), std::move(on_exit), order, nullptr};
}

HRESULT CHostCore::CreatePluginObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (stopping_) return E_UNEXPECTED;
  if (!exports_.get_class_object) return REGDB_E_CLASSNOTREG;
  // operator[] puts an empty slot in the map for get_class_object to fill, so a failure has to
  // erase it again.
  ComPtr<IClassFactory>& factory = factories_[clsid];
  if (!factory) {
    HRESULT hr = exports_.get_class_object(clsid, IClassFactory::kIid, factory.PutVoid());
    if (FAILED(hr) || !factory) {
      factories_.erase(clsid);
      return REGDB_E_CLASSNOTREG;
    }
  }
  ComPtr<IClassFactory> keep = factory;  // the map may change while the object is made
  return keep->CreateInstance(nullptr, iid, out);
}

ComPtr<IUnknown> CHostCore::PluginService(REFCLSID clsid, ExitOrder order) {
  if (stopping_) return nullptr;
  // Keyed by class, not service id: two ids that name one class share one object, and the exit
  // order given by the first request stays.
  auto found = plugin_objects_.find(clsid);
  if (found != plugin_objects_.end()) return found->second;
  ComPtr<IUnknown> object;
  HRESULT hr = CreatePluginObject(clsid, IUnknown::kIid, object.PutVoid());
  if (FAILED(hr) || !object) {
    HostLog("services", "cannot create " + Text(clsid) + ": " + Hex(hr));
    return nullptr;
  }
  // Kept before OnInit, so that a service that looks itself up while starting finds itself.
  plugin_objects_[clsid] = object;
  // Noted before OnInit as well, so a service that this one starts from its OnInit comes later in
  // started_ and, at equal rank, exits earlier.
  started_.push_back({object, {}, order == ExitOrder::kLast ? 1 : 0});
  if (auto service = QueryAs<ISkribService>(object.get())) {
    hr = service->OnInit();
    // A failed OnInit is logged and no more: the object stays registered, is returned to the
    // caller and still gets OnExit.
    if (FAILED(hr)) HostLog("services", "OnInit of " + Text(clsid) + " failed: " + Hex(hr));
  }
  return object;
}

void CHostCore::RunFolderCallback(IUnknown* object) {
  // A service that keeps the user's files hands out, once started, the callback
  // that registers its folder; the others answer nothing for that id.
  auto provider = QueryAs<ISkribExtensionProvider>(object);
  if (!provider) return;
  ComPtr<IUnknown> callback;
  provider->GetExtension(IHostFolderCallback::kIid, GUID_NULL, 0, callback.PutVoid());
  if (auto run = QueryAs<IHostFolderCallback>(callback.get())) run->Run();
}

HRESULT CHostCore::CreateInstance(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (stopping_) return E_UNEXPECTED;
  auto host = host_classes_.find(clsid);
  // A host class gives the final answer, even when its maker fails.
  if (host != host_classes_.end()) return host->second(iid, out);
  if (framework_) {
    HRESULT hr = framework_(clsid, iid, out);
    // Only "class not registered" passes the request on to the plug-in; another failure, such as a
    // missing interface, is returned as it is.
    if (hr != REGDB_E_CLASSNOTREG) return hr;
  }
  return CreatePluginObject(clsid, iid, out);
}

HRESULT CHostCore::QueryService(REFIID sid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (stopping_) return E_UNEXPECTED;
  auto host = host_services_.find(sid);
  if (host != host_services_.end()) {
    HostService& s = host->second;
    if (!s.object) {
      s.object = s.make ? s.make() : nullptr;
      if (!s.object) return E_FAIL;
      // The null object marks a host service, which makes ExitServices call on_exit instead. A
      // service that was never looked up is not listed, so its on_exit does not run.
      started_.push_back({nullptr, s.on_exit, s.order == ExitOrder::kLast ? 2 : 0});
    }
    return s.object->QueryInterface(sid, out);
  }
  auto plugin = plugin_services_.find(sid);
  if (plugin == plugin_services_.end()) return E_NOINTERFACE;
  // Must be read before PluginService, which adds the class to the map; otherwise the folder
  // callback would never run.
  const bool started = plugin_objects_.count(plugin->second.clsid) > 0;
  ComPtr<IUnknown> object =
      PluginService(plugin->second.clsid, plugin->second.exit_last ? ExitOrder::kLast : ExitOrder::kNormal);
  if (!object) return E_FAIL;
  if (!started) RunFolderCallback(object.get());
  return object->QueryInterface(sid, out);
}

HRESULT CHostCore::GetExtensionPoint(REFIID listener, IHostExtensionPoint** out) {
  if (!out) return E_POINTER;
  *out = extensions_.Point(listener, Identity()).Detach();
  return S_OK;
}

HRESULT CHostCore::RegisterExtension(REFIID listener, REFGUID filter, DWORD_PTR param, IUnknown* object) {
  if (stopping_) return E_UNEXPECTED;
  // A route listener's and a chat window's content listener's parameter is a filter
  // record; every other one is flags.
  if (listener == IHostRouteListener::kIid || listener == IChatFrameContentEvt::kIid)
    return extensions_.Register(listener, filter, 0, object, reinterpret_cast<IMVData*>(param));
  // The cast keeps the low 32 bits of the parameter.
  return extensions_.Register(listener, filter, static_cast<DWORD>(param), object);
}

// Unlike RegisterExtension this is not refused while stopping, so listeners can still sign off
// late.
HRESULT CHostCore::UnregisterExtension(REFIID listener, IUnknown* object) {
  return extensions_.Unregister(listener, object);
}

HRESULT CHostCore::NotifyExtension(REFGUID point, REFGUID target, LPCWSTR name, IMVData* data) {
  if (stopping_) return E_UNEXPECTED;
  for (const auto& entry : extensions_.Snapshot(point)) {
    GUID filter{};
    entry->GetRegistration(&filter, nullptr);
    // GUID_NULL hears every target; another filter must equal it. Testing this before
    // GetExtensionObject avoids starting a provider for a notice its entry would not receive.
    if (filter != GUID_NULL && filter != target) continue;
    ComPtr<IHostExtensionNotify> sink;
    if (SUCCEEDED(entry->GetExtensionObject(IHostExtensionNotify::kIid, sink.PutVoid())) && sink) {
      sink->OnNotify(point, target, name ? name : u"", data);
    }
  }
  return S_OK;
}

// Detach hands over a newly made string, which the caller has to free.
HRESULT CHostCore::GetName(BSTR* out) {
  if (!out) return E_POINTER;
  *out = CMVBSTR(manifest_.name).Detach();
  return S_OK;
}

HRESULT CHostCore::GetPluginInfo(IPluginInfo** out) {
  if (!out) return E_POINTER;
  return info_.CopyTo(out);
}

void CHostCore::ExitServices() {
  // Works on a reversed copy, so a service started during an OnExit cannot upset the loop. The
  // sort is stable and keeps that reversal within a rank: A(0), B(1), C(2), D(0) started in this
  // order exit as D, A, B, C.
  std::vector<Started> order(started_.rbegin(), started_.rend());
  std::stable_sort(order.begin(), order.end(), [](const Started& a, const Started& b) { return a.rank < b.rank; });
  for (const Started& s : order) {
    if (s.object) {
      if (auto service = QueryAs<ISkribService>(s.object.get())) service->OnExit();
    } else if (s.host_exit) {
      s.host_exit();
    }
  }
}

// The managers stop while look-ups still work; only then does stopping_ close the core.
void CHostCore::Shutdown() {
  managers_.Stop();
  stopping_ = true;
  for (auto& entry : provided_) entry->Drop();
  provided_.clear();
  extensions_.Clear();
  started_.clear();
  // Emptying the map before the objects are released means that a destructor calling back into the
  // core does not meet a half-cleared map.
  auto objects = std::move(plugin_objects_);
  plugin_objects_.clear();
  objects.clear();
  for (auto& [sid, s] : host_services_) s.object.Reset();
  factories_.clear();
}

}  // namespace zimo
