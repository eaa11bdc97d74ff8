#pragma once
// Profile records of many users: from the cache and the account store, the rest
// through the profile manager.

#include "social/fetch/record_fetcher.h"

namespace fetch {

class CContactFetcher final : public CRecordFetcher {
 public:
  HRESULT Fetch(IMVArray* uins, BYTE fields, IMVCallbackKey* callback, DWORD* task);

 private:
  HRESULT OnReply(LONG result, UINT_PTR cookie, IMVData* reply) override;
  ComPtr<IMVData> Lookup(DWORD uin, BYTE fields);
  void DeliverTask(DWORD task, LONG result);

  std::map<DWORD, ComPtr<IMVArray>> results_;  // by task key
};

}  // namespace fetch
