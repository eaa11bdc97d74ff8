#include "social/fetch/contact_fetcher.h"

#include "core/api/core.h"
#include "core/users/api/user_api.h"
#include "net/api/sub_cmd_keys.h"
#include "social/api/contact_info_mgr.h"
#include "social/api/fetch_logic_mgr.h"

namespace fetch {

namespace {

constexpr const char16_t* kPlaceKeys[] = {u"dwCountry", u"dwProvince", u"dwCity", u"dwZone"};

}  // namespace

ComPtr<IMVData> CContactFetcher::Lookup(DWORD uin, BYTE fields) {
  if (uin == 0) return nullptr;
  auto cached = cache_.find(uin);
  if (cached != cache_.end()) {
    if (fields == kContactAllFields) return cached->second;
    ComPtr<IMVData> part = Util::Data::CreateMVData();
    if (part && fields == kContactLocation) {
      for (const char16_t* key : kPlaceKeys) Util::Data::CopyMVDataField(part.get(), key, cached->second.get(), key);
    }
    return part;
  }
  ComPtr<IMVData> local;
  if (!SKUser::API::QueryUserInfo(uin, local.Put()) || !local) return nullptr;
  cache_[uin] = local;
  return local;
}

HRESULT CContactFetcher::Fetch(IMVArray* uins, BYTE fields, IMVCallbackKey* callback, DWORD* task) {
  if (!uins || uins->GetCount() == 0) return E_FAIL;
  const DWORD key = next_task_;
  ComPtr<IMVArray> to_fetch = Util::Data::CreateMVArray();
  if (!to_fetch) return E_FAIL;
  for (DWORD i = 0; i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    uins->GetAt(i, &uin);
    ComPtr<IMVData> record = Lookup(uin, fields);
    if (record && record->GetCount() > 0) {
      ComPtr<IMVArray>& found = results_[key];
      if (!found) found = Util::Data::CreateMVArray();
      if (found) found->Append(record);
    } else {
      to_fetch->Append(uin);
    }
  }
  if (to_fetch->GetCount() == 0) {
    if (task) *task = key;
    waiters_.Add(key, callback);
    ++next_task_;  // before the answer: a fetch made inside the callback gets its own key
    DeliverTask(key, CALLBACK_RESULT_SUCCEED);
    return S_OK;
  }
  ComPtr<ISkribContactInfoMgr> profiles = Util::Core::GetService<ISkribContactInfoMgr>();
  if (!profiles || FAILED(profiles->QueryUserInfo(to_fetch.get(), fields, kernel_callback(), &last_cookie_))) {
    // The next call reuses the key: what this one found must not reach its caller.
    results_.erase(key);
    return E_FAIL;
  }
  cookie_to_task_[last_cookie_] = key;
  if (task) *task = key;
  ++next_task_;
  waiters_.Add(key, callback);
  return S_OK;
}

HRESULT CContactFetcher::OnReply(LONG result, UINT_PTR cookie, IMVData* reply) {
  auto it = cookie_to_task_.find(static_cast<DWORD>(cookie));
  if (it == cookie_to_task_.end()) return E_FAIL;
  const DWORD key = it->second;
  cookie_to_task_.erase(it);
  ComPtr<IMVArray> records;
  if (result == CALLBACK_RESULT_SUCCEED && reply) reply->Get(FetchKey::kContacts, &records);
  CacheRecords(records.get());
  if (records && records->GetCount() > 0) {
    ComPtr<IMVArray>& found = results_[key];
    if (!found) found = Util::Data::CreateMVArray();
    if (found) records->AppendTo(found.get());
  }
  DeliverTask(key, result);
  return S_OK;
}

// Every task is answered, also one that found nothing: its callers get an empty array.
void CContactFetcher::DeliverTask(DWORD key, LONG result) {
  ComPtr<IMVArray> found;
  auto it = results_.find(key);
  if (it != results_.end()) {
    found = it->second;
    results_.erase(it);
  }
  if (!found) found = Util::Data::CreateMVArray();
  ComPtr<IMVData> answer = Util::Data::CreateMVData();
  if (!answer || !found) return;
  answer->Set(FetchKey::kContacts, found);
  Deliver(key, result, answer.get());
}

}  // namespace fetch
