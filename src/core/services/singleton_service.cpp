#include "core/services/singleton_service.h"

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/singleton.h"
#include "platform/services/setting_store.h"

SKRIB_OBJECT_ENTRY(CSKSingletonService);

HRESULT CSKSingletonService::OnExit() {
  // Released outside the map, so that an object that asks for singletons while it
  // goes finds a consistent cache.
  std::map<CLSID, ComPtr<IUnknown>> dropped;
  dropped.swap(kept_);
  dropped.clear();
  return S_OK;
}

HRESULT CSKSingletonService::GetSingleton(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (auto it = kept_.find(clsid); it != kept_.end()) return it->second->QueryInterface(iid, out);
  void* made = nullptr;
  if (!CreateObjectByIid(clsid, iid, &made) || !made) return E_FAIL;
  // A creation that asked for its own class already stored one; the first stays.
  kept_.emplace(clsid, ComPtr<IUnknown>(static_cast<IUnknown*>(made)));
  *out = made;
  return S_OK;
}

HRESULT CSKSingletonService::QuerySingleton(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  auto it = kept_.find(clsid);
  if (it == kept_.end()) return E_FAIL;
  return it->second->QueryInterface(iid, out);
}

ComPtr<ISkribSingletonService> GetSingletonService() { return Util::Core::GetService<ISkribSingletonService>(); }

ComPtr<ISkribSettingStore> GetSettingStore() { return Util::Core::GetSingleton<ISkribSettingStore>(); }

namespace SKCommon::API {

namespace {

template <class Call>
int WithService(Call call) {
  ComPtr<ISkribSingletonService> service = GetSingletonService();
  if (!service) return 0;
  return SUCCEEDED(call(service.get())) ? 1 : 0;
}

}  // namespace

int GetSingletonObj(const GUID& clsid, const GUID& iid, void** out) {
  return WithService([&](ISkribSingletonService* s) { return s->GetSingleton(clsid, iid, out); });
}

int QuerySingletonObj(const GUID& clsid, const GUID& iid, void** out) {
  return WithService([&](ISkribSingletonService* s) { return s->QuerySingleton(clsid, iid, out); });
}

}  // namespace SKCommon::API
