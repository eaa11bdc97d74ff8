#include "social/fetch/record_fetcher.h"

#include "net/api/sub_cmd_keys.h"

namespace fetch {

CRecordFetcher::CRecordFetcher() {
  if (kernel_.get()) kernel_->SetHandler(&CRecordFetcher::OnKernelCallback);
}

// Late answers of batch requests find a callback without owner.
CRecordFetcher::~CRecordFetcher() {
  waiters_.Clear();
  kernel_.Reset();
}

HRESULT CRecordFetcher::RemoveCache(IMVArray* uins) {
  if (!uins) return E_INVALIDARG;
  if (cache_.empty()) return S_FALSE;
  for (DWORD i = 0; i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    if (uins->GetAt(i, &uin) && uin != 0) cache_.erase(uin);
  }
  return S_OK;
}

IMVData* CRecordFetcher::CacheEntry(DWORD uin) {
  ComPtr<IMVData>& entry = cache_[uin];
  if (!entry) entry = Util::Data::CreateMVData();
  return entry.get();
}

void CRecordFetcher::CacheRecords(IMVArray* records) {
  for (DWORD i = 0; records && i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (!records->GetAt(i, &record) || !record) continue;
    if (IMVData* entry = CacheEntry(record->Value(SubKey::kUin))) entry->CopyFrom(record.get());
  }
}

void CRecordFetcher::Deliver(DWORD task, LONG result, IMVData* answer) {
  for (const ComPtr<IMVCallbackKey>& waiter : waiters_.Take(task)) {
    if (waiter) waiter->OnCallback(result, task, answer);
  }
}

}  // namespace fetch
