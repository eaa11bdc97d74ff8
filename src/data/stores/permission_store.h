#pragma once
// The store "Permission": the login permission, the own privacy and personal
// switches, gray permissions by uin and the personal-signature sync value. Every
// change that makes a difference is told to the ISkribPermissionEvt listeners,
// after the store changed. UI thread only; nothing is kept on disk.

#include <map>

#include "data/center/data_store_base.h"

class PermissionStore final : public CMVDataStoreBase {
 public:
  /// The sync value before any was handed in.
  static constexpr BYTE kSyncUnset = 0xFF;

  HRESULT SetData(UINT64 key, IMVData* record) override;
  /// A new record is made in *out when it holds none.
  HRESULT QueryData(UINT64 key, IMVData** out) override;
  /// Gray records of other users; stores and announces those that differ from what is kept.
  HRESULT SetArray(IMVArray* records) override;
  HRESULT QueryArray(IMVArray* keys, IMVArray** out) override;

 private:
  void SetLogin(IMVData* record);
  void SetSync(IMVData* record);
  void SetSelf(IMVData* record);

  ComPtr<IMVData> login_;
  ComPtr<IMVData> private_;
  ComPtr<IMVData> personal_;
  BYTE sync_ = kSyncUnset;
  std::map<DWORD, ComPtr<IMVData>> gray_;
};
