#pragma once
// The data center: owns the named stores while it is ready (OnInit to OnExit) and
// hands every operation to the store named in the call. It adds no lock; the
// message store guards itself.

#include <map>
#include <memory>
#include <string>

#include "data/api/data_center.h"
#include "data/center/data_store_base.h"
#include "platform/com/aggregate.h"
#include "platform/com/dispatch.h"

class CMVDataCenterMgr final : public com::Aggregable<com::Dispatch<IMVDataCenterMgr>, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "721D92B5-2B3F-4D93-AD9C-5C3D533329EA"_guid;

  explicit CMVDataCenterMgr(IUnknown* outer) : Aggregable(outer) {}

  HRESULT OnInit() override;
  HRESULT OnExit() override;
  HRESULT SetData(LPCWSTR name, UINT64 key, IMVData* record) override;
  HRESULT QueryData(LPCWSTR name, UINT64 key, IMVData** out) override;
  HRESULT QueryKeyList(LPCWSTR name, IMVArray** out) override;
  HRESULT SetArray(LPCWSTR name, IMVArray* records, BOOL without_count) override;
  HRESULT QueryArray(LPCWSTR name, IMVArray* keys, IMVArray** out) override;
  HRESULT QueryArrayAll(LPCWSTR name, IMVArray** out) override;
  HRESULT RemoveData(LPCWSTR name, UINT64 key) override;
  HRESULT ClearData(LPCWSTR name) override;
  HRESULT LoadData(LPCWSTR name) override;
  HRESULT SaveData(LPCWSTR name) override;

 private:
  ~CMVDataCenterMgr() override;

  CMVDataStoreBase* Find(LPCWSTR name) const;

  std::map<std::u16string, std::unique_ptr<CMVDataStoreBase>, std::less<>> stores_;
};
