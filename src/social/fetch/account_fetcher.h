#pragma once
// Account records of many users: from the cache and the account store, the rest
// through the host's user-record service; answered in the order of the uins asked.

#include "social/fetch/record_fetcher.h"

namespace fetch {

class CAccountFetcher final : public CRecordFetcher {
 public:
  HRESULT Fetch(IMVArray* uins, IMVCallbackKey* callback, DWORD* task);

 private:
  struct Task {
    ComPtr<IMVArray> results;
    ComPtr<IMVArray> asked;
  };

  HRESULT OnReply(LONG result, UINT_PTR cookie, IMVData* reply) override;
  ComPtr<IMVData> Lookup(DWORD uin);
  void DeliverTask(DWORD task, LONG result);

  std::map<DWORD, Task> tasks_;
};

}  // namespace fetch
