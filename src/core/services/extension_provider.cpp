#include "core/services/extension_provider.h"

#include "core/api/core.h"
#include "core/api/object_entry.h"

SKRIB_OBJECT_ENTRY(CSKExtensionProvider);

HRESULT CSKExtensionProvider::OnExit() {
  std::map<CLSID, ComPtr<ISkribExtensionItem>> dropped;
  {
    std::lock_guard guard(lock_);
    dropped.swap(items_);
  }
  return S_OK;
}

HRESULT CSKExtensionProvider::GetExtension(REFIID point, REFCLSID clsid, DWORD_PTR extra, void** out) {
  ComPtr<ISkribExtensionItem> item = ItemOf(clsid);
  if (!item) return E_FAIL;
  return item->GetExtension(point, clsid, extra, out);
}

ComPtr<ISkribExtensionItem> CSKExtensionProvider::ItemOf(REFCLSID clsid) {
  {
    std::lock_guard guard(lock_);
    if (auto it = items_.find(clsid); it != items_.end()) return it->second;
  }
  // Created without the lock: an object whose construction asks the provider again
  // must not dead-lock.
  ComPtr<ISkribExtensionItem> made = Util::Core::CreateObject<ISkribExtensionItem>(clsid);
  if (!made) return nullptr;
  std::lock_guard guard(lock_);
  // Another thread may have stored one meanwhile; the stored one wins.
  auto [it, inserted] = items_.emplace(clsid, made);
  return it->second;
}
