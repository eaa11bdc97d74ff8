#pragma once
// The data center: the plug-in's in-memory home for data that many components
// share, as named stores of records under 64-bit keys. A service of the plug-in;
// the UtilSkrib functions look it up on every call.
//
//   ComPtr<IMVDataCenterMgr> center;
//   if (QueryDataCenterMgr(center.Put())) center->QueryData(kStoreMsg, id, record.Put());

#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

/// The stores.
inline constexpr char16_t kStoreMsg[] = u"Msg";                // messages by id
inline constexpr char16_t kStorePermission[] = u"Permission";  // permissions by uin
inline constexpr char16_t kStoreBusiness[] = u"BusinessData";  // operations data by record kind

/// Every operation: E_INVALIDARG for a null name or argument (and key 0 where a key
/// is taken), E_FAIL for a name without a store, E_NOTIMPL for what the store does
/// not do; otherwise the store's own result.
struct IMVDataCenterMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "8DF620E1-99B1-4EB1-9C27-9FEF55E1C6AD"_guid;

  virtual HRESULT SetData(LPCWSTR name, UINT64 key, IMVData* record) = 0;
  virtual HRESULT QueryData(LPCWSTR name, UINT64 key, IMVData** out) = 0;
  virtual HRESULT QueryKeyList(LPCWSTR name, IMVArray** out) = 0;
  /// `without_count` on the message store: the message-count object is not told.
  virtual HRESULT SetArray(LPCWSTR name, IMVArray* records, BOOL without_count) = 0;
  virtual HRESULT QueryArray(LPCWSTR name, IMVArray* keys, IMVArray** out) = 0;
  virtual HRESULT QueryArrayAll(LPCWSTR name, IMVArray** out) = 0;
  virtual HRESULT RemoveData(LPCWSTR name, UINT64 key) = 0;
  virtual HRESULT ClearData(LPCWSTR name) = 0;
  virtual HRESULT LoadData(LPCWSTR name) = 0;
  virtual HRESULT SaveData(LPCWSTR name) = 0;

 protected:
  ~IMVDataCenterMgr() = default;
};

/// The data center with a reference; FALSE (and *out untouched) without it.
BOOL QueryDataCenterMgr(IMVDataCenterMgr** out);
