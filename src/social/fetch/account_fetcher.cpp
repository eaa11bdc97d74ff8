#include "social/fetch/account_fetcher.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "data/api/account_query.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/user_record_service.h"
#include "social/api/fetch_logic_mgr.h"

namespace fetch {

namespace {
constexpr char16_t kLogTag[] = u"Skrib|FindUser";
}  // namespace

ComPtr<IMVData> CAccountFetcher::Lookup(DWORD uin) {
  if (uin == 0) return nullptr;
  auto cached = cache_.find(uin);
  if (cached != cache_.end()) return cached->second;
  ComPtr<IMVDataRead> local;
  if (!UtilSkrib::Account::QueryAccountInfoByUin(uin, local.Put()) || !local) return nullptr;
  ComPtr<IMVData> record;
  if (FAILED(local->QueryInterface(IMVData::kIid, record.PutVoid())) || !record) return nullptr;
  cache_[uin] = record;
  return record;
}

HRESULT CAccountFetcher::Fetch(IMVArray* uins, IMVCallbackKey* callback, DWORD* task) {
  if (!uins || uins->GetCount() == 0) return E_FAIL;
  const DWORD key = next_task_;
  Task& state = tasks_[key];
  state.results = Util::Data::CreateMVArray();
  state.asked = uins;
  ComPtr<IMVArray> to_fetch = Util::Data::CreateMVArray();
  if (!state.results || !to_fetch) {
    tasks_.erase(key);
    return E_FAIL;
  }
  for (DWORD i = 0; i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    uins->GetAt(i, &uin);
    ComPtr<IMVData> record = Lookup(uin);
    if (record && record->GetCount() > 0) {
      state.results->Append(record);
    } else {
      to_fetch->Append(uin);
    }
  }
  if (to_fetch->GetCount() == 0) {
    SKLOG(3, kLogTag, u"%s", u"uSize == 0");
    if (task) *task = key;
    waiters_.Add(key, callback);
    // The key moves on first: a fetch made inside the callback must not get this one.
    ++next_task_;
    DeliverTask(key, CALLBACK_RESULT_SUCCEED);
    return S_OK;
  }
  SKLOG(3, kLogTag, u"%s", u"uSize > 0");
  ComPtr<IUserRecordService> users = Util::Core::GetService<IUserRecordService>();
  if (!users || FAILED(users->FetchAccountInfo(to_fetch.get(), kernel_callback(), &last_cookie_, nullptr))) {
    tasks_.erase(key);
    return E_FAIL;
  }
  cookie_to_task_[last_cookie_] = key;
  if (task) *task = key;
  ++next_task_;
  waiters_.Add(key, callback);
  return S_OK;
}

HRESULT CAccountFetcher::OnReply(LONG result, UINT_PTR cookie, IMVData* reply) {
  auto it = cookie_to_task_.find(static_cast<DWORD>(cookie));
  if (it == cookie_to_task_.end()) {
    SKLOG(3, kLogTag, u"no task waits for cookie %lu", static_cast<DWORD>(cookie));
    return E_FAIL;
  }
  const DWORD key = it->second;
  cookie_to_task_.erase(it);
  if (result == CALLBACK_RESULT_SUCCEED) {
    SKLOG(3, kLogTag, u"%s", u"CALLBACK_RESULT_SUCCEED == nResult");
    ComPtr<IMVArray> records;
    if (reply) reply->Get(FetchKey::kAccounts, &records);
    CacheRecords(records.get());
    auto state = tasks_.find(key);
    if (records && state != tasks_.end() && state->second.results) records->AppendTo(state->second.results.get());
  }
  DeliverTask(key, result);
  return S_OK;
}

// Each uin asked gets the first record that names it; a uin asked twice gets it twice.
void CAccountFetcher::DeliverTask(DWORD key, LONG result) {
  auto it = tasks_.find(key);
  if (it == tasks_.end()) {
    SKLOG(3, kLogTag, u"task %lu is not kept", key);
    return;
  }
  const Task state = it->second;
  tasks_.erase(it);
  ComPtr<IMVData> answer = Util::Data::CreateMVData();
  ComPtr<IMVArray> ordered = Util::Data::CreateMVArray();
  if (!answer || !ordered) return;
  for (DWORD i = 0; state.asked && state.results && i < state.asked->GetCount(); ++i) {
    DWORD uin = 0;
    state.asked->GetAt(i, &uin);
    for (DWORD j = 0; j < state.results->GetCount(); ++j) {
      ComPtr<IMVData> record;
      if (state.results->GetAt(j, &record) && record && record->Value(SubKey::kUin) == uin) {
        ordered->Append(record);
        break;
      }
    }
  }
  answer->Set(FetchKey::kAccounts, ordered);
  SKLOG(3, kLogTag, u"task %lu answered", key);
  Deliver(key, result, answer.get());
}

}  // namespace fetch
