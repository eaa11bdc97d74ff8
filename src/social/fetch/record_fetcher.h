#pragma once
// What the two record fetchers share: the waiting callers by task key, the record
// cache by uin, the tasks in flight by the cookie of their batch request, and the
// callback object that the batch requests answer.

#include <map>

#include "net/api/callback_key_table.h"
#include "net/api/cs_callback_sink.h"

namespace fetch {

class CRecordFetcher {
 public:
  CRecordFetcher();
  virtual ~CRecordFetcher();
  CRecordFetcher(const CRecordFetcher&) = delete;
  CRecordFetcher& operator=(const CRecordFetcher&) = delete;

  /// E_INVALIDARG without an array; S_FALSE when nothing is cached.
  HRESULT RemoveCache(IMVArray* uins);

 protected:
  /// The batch request's answer: (result, cookie, reply).
  virtual HRESULT OnReply(LONG result, UINT_PTR cookie, IMVData* reply) = 0;

  /// The cached record of `uin`, made empty when there is none.
  IMVData* CacheEntry(DWORD uin);
  /// Copies each record of `records` into the cache under its "dwUin".
  void CacheRecords(IMVArray* records);
  /// Calls the task's callers once and forgets them.
  void Deliver(DWORD task, LONG result, IMVData* answer);

  IMVCallbackKey* kernel_callback() const { return kernel_.get(); }

  CCallbackKeyTable waiters_;
  std::map<DWORD, ComPtr<IMVData>> cache_;
  std::map<DWORD, DWORD> cookie_to_task_;
  DWORD next_task_ = 1;
  DWORD last_cookie_ = 0;

 private:
  HRESULT OnKernelCallback(LONG result, UINT_PTR cookie, IMVData* reply) { return OnReply(result, cookie, reply); }

  CCallbackSinkHolder<CallbackKeySink<CRecordFetcher>> kernel_{this};
};

}  // namespace fetch
