/*
 * Passes each operation to one of three stores, chosen by name from a map that OnInit fills and
 * OnExit empties. The methods share one pattern: check the arguments, find the store, forward the
 * call and return the store's result unchanged. Before OnInit and after OnExit the map is empty,
 * so a call with valid arguments gets E_FAIL.
 */
#include "data/center/data_center_mgr.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "data/stores/info_store.h"
#include "data/stores/msg_data_store.h"
#include "data/stores/permission_store.h"

SKRIB_OBJECT_ENTRY(CMVDataCenterMgr);

namespace {

constexpr char16_t kTag[] = u"Skrib|DataCenter";

}  // namespace

BOOL QueryDataCenterMgr(IMVDataCenterMgr** out) {
  return QueryServiceByIid(IMVDataCenterMgr::kIid, reinterpret_cast<void**>(out));
}

// Covers an object destroyed without OnExit. After an earlier OnExit the map is already empty and
// this does nothing more.
CMVDataCenterMgr::~CMVDataCenterMgr() { OnExit(); }

HRESULT CMVDataCenterMgr::OnInit() {
  // Assignment by key replaces: a second OnInit without OnExit would destroy the stores in use,
  // with their contents, and put new ones in their place.
  stores_[kStoreMsg] = std::make_unique<CMVMsgDataStore>();
  stores_[kStorePermission] = std::make_unique<PermissionStore>();
  stores_[kStoreBusiness] = std::make_unique<InfoStore>();
  return S_OK;
}

HRESULT CMVDataCenterMgr::OnExit() {
  // Destroyed outside the table, so that a store that calls back while it goes
  // finds the data center closed.
  auto stores = std::move(stores_);
  // A moved-from map is valid but not guaranteed to be empty, so it is cleared explicitly. A store
  // that calls QueryData from its destructor in the next step then gets E_FAIL and does not reach
  // a store that is half gone.
  stores_.clear();
  stores.clear();
  return S_OK;
}

// The pointer is borrowed from the map and valid only until OnExit, so callers use it within one
// call and do not keep it. The name must not be null, since the view reads up to its terminator;
// every caller checks that first. Names match by content and case: "msg" does not find "Msg".
CMVDataStoreBase* CMVDataCenterMgr::Find(LPCWSTR name) const {
  auto it = stores_.find(std::u16string_view(name));
  return it == stores_.end() ? nullptr : it->second.get();
}

HRESULT CMVDataCenterMgr::SetData(LPCWSTR name, UINT64 key, IMVData* record) {
  SKLOG(3, kTag, u"SetData: bsName:%s Key:%I64u", name, key);
  // Arguments are checked before the name is looked up, so a null record for an unknown store
  // gives E_INVALIDARG, not E_FAIL.
  if (!name || !key || !record) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  return store ? store->SetData(key, record) : E_FAIL;
}

HRESULT CMVDataCenterMgr::QueryData(LPCWSTR name, UINT64 key, IMVData** out) {
  SKLOG(3, kTag, u"QueryData: bsName:%s Key:%I64u", name, key);
  if (!name || !key || !out) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  // Without a store *out is left as the caller had it.
  return store ? store->QueryData(key, out) : E_FAIL;
}

HRESULT CMVDataCenterMgr::QueryKeyList(LPCWSTR name, IMVArray** out) {
  SKLOG(3, kTag, u"QueryKeyList: bsName:%s", name);
  if (!name || !out) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  return store ? store->QueryKeyList(out) : E_FAIL;
}

HRESULT CMVDataCenterMgr::SetArray(LPCWSTR name, IMVArray* records, BOOL without_count) {
  SKLOG(3, kTag, u"SetArray: bsName:%s", name);
  if (!name || !records) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  if (!store) return E_FAIL;
  // Only the message store tells the count object; every other store takes both the same.
  if (without_count && std::u16string_view(name) == kStoreMsg) return store->SetArrayWithoutCount(records);
  return store->SetArray(records);
}

HRESULT CMVDataCenterMgr::QueryArray(LPCWSTR name, IMVArray* keys, IMVArray** out) {
  SKLOG(3, kTag, u"QueryArray: bsName:%s", name);
  // Only null is refused here; an empty key array goes on to the store, which decides what it
  // means.
  if (!name || !keys || !out) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  return store ? store->QueryArray(keys, out) : E_FAIL;
}

HRESULT CMVDataCenterMgr::QueryArrayAll(LPCWSTR name, IMVArray** out) {
  SKLOG(3, kTag, u"QueryArrayAll: bsName:%s", name);
  if (!name || !out) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  return store ? store->QueryArrayAll(out) : E_FAIL;
}

HRESULT CMVDataCenterMgr::RemoveData(LPCWSTR name, UINT64 key) {
  SKLOG(3, kTag, u"RemoveData: bsName:%s Key:%I64u", name, key);
  if (!name || !key) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  return store ? store->RemoveData(key) : E_FAIL;
}

HRESULT CMVDataCenterMgr::ClearData(LPCWSTR name) {
  SKLOG(3, kTag, u"ClearData: bsName:%s ", name);
  if (!name) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  return store ? store->ClearData() : E_FAIL;
}

HRESULT CMVDataCenterMgr::LoadData(LPCWSTR name) {
  SKLOG(3, kTag, u"LoadData: bsName:%s ", name);
  if (!name) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  return store ? store->LoadData() : E_FAIL;
}

HRESULT CMVDataCenterMgr::SaveData(LPCWSTR name) {
  SKLOG(3, kTag, u"SaveData: bsName:%s ", name);
  if (!name) return E_INVALIDARG;
  CMVDataStoreBase* store = Find(name);
  // OnExit does not call this, and afterwards the name finds no store, so a save by name has to
  // come before it.
  return store ? store->SaveData() : E_FAIL;
}
