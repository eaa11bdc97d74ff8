#pragma once
// The base of the data center's stores: records under 64-bit keys. Whatever a
// store does not override answers E_NOTIMPL and changes nothing.

#include "platform/corekit/mv_data.h"

class CMVDataStoreBase {
 public:
  CMVDataStoreBase() = default;
  CMVDataStoreBase(const CMVDataStoreBase&) = delete;
  CMVDataStoreBase& operator=(const CMVDataStoreBase&) = delete;
  virtual ~CMVDataStoreBase() = default;

  virtual HRESULT SetData(UINT64 key, IMVData* record) = 0;
  virtual HRESULT QueryData(UINT64 key, IMVData** out) = 0;
  virtual HRESULT QueryKeyList(IMVArray** out) { return E_NOTIMPL; }
  virtual HRESULT SetArray(IMVArray* records) { return E_NOTIMPL; }
  virtual HRESULT QueryArrayAll(IMVArray** out) { return E_NOTIMPL; }
  virtual HRESULT QueryArray(IMVArray* keys, IMVArray** out) { return E_NOTIMPL; }
  virtual HRESULT RemoveData(UINT64 key) { return E_NOTIMPL; }
  virtual HRESULT ClearData() { return E_NOTIMPL; }
  virtual HRESULT LoadData() { return E_NOTIMPL; }
  virtual HRESULT SaveData() { return E_NOTIMPL; }
  /// SetArray without telling the message-count object; the message store's own.
  virtual HRESULT SetArrayWithoutCount(IMVArray* records) { return SetArray(records); }
};
