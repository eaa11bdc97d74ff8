#include "social/profiles/profile_fetch.h"

#include "core/api/log.h"
#include "core/api/singleton.h"
#include "core/text/api/common_text.h"
#include "net/api/cmd_data.h"
#include "net/api/record_helpers.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/account_store.h"
#include "social/api/contact_info_mgr.h"
#include "social/profiles/contact_info_codec.h"
#include "social/profiles/user_records.h"

namespace ContactInfo {

namespace {

constexpr char16_t kLogTag[] = u"Skrib|CsCmd";
constexpr DWORD kBatchSize = 50;
constexpr WORD kCutLength = 420;
constexpr BYTE kResultUnread = 1;

constexpr WORD kFullFields[] = {ProfileField::kIntroduction, ProfileField::kBirthday, ProfileField::kGender,
                                ProfileField::kLocation,     ProfileField::kUnnamed1, ProfileField::kEmail,
                                ProfileField::kUnnamed2,     ProfileField::kIndustry};

ComPtr<IMVArray> FieldList(BYTE fields) {
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  if (!list) return list;
  if (fields == kFullProfile) {
    for (WORD id : kFullFields) list->Append(id);
  } else {
    list->Append(ProfileField::kLocation);
  }
  return list;
}

}  // namespace

HRESULT CProfileFetch::GetCodec(ICmdCodec** out) { return CContactInfoCodec::Create(out); }

HRESULT CProfileFetch::Start(IMVArray* uins, BYTE fields, bool save, IMVCallbackKey* callback, DWORD* cookie) {
  if (!uins) return E_INVALIDARG;
  ComPtr<IMVArray> distinct;
  if (!SKCommon::API::RemoveRepeatUin(uins, distinct.Put()) || !distinct) return E_FAIL;
  ComPtr<IMVArray> asked = UinsToAsk(distinct.get());
  if (!asked) return E_FAIL;
  if (asked->GetCount() == 0) return E_INVALIDARG;
  const DWORD mine = next_cookie_;
  remaining_[mine] = asked;
  if (!SendBatch(mine, FieldList(fields).get(), save)) {
    remaining_.erase(mine);
    return E_FAIL;
  }
  waiters_.Add(mine, callback);
  if (cookie) *cookie = mine;
  ++next_cookie_;
  return S_OK;
}

bool CProfileFetch::SendBatch(DWORD cookie, IMVArray* fields, bool save) {
  auto it = remaining_.find(cookie);
  if (it == remaining_.end() || !it->second || !fields || it->second->GetCount() == 0) return false;
  SKLOG(3, kLogTag, u"CMVSkribContactInfoMgr send 0xf803 cookie = %lu", cookie);
  ComPtr<IMVArray> batch = Util::Data::CreateMVArray();
  ComPtr<IMVData> request;
  if (!batch || !SKNetwork::API::CreateCmdData(kCsCmdProfiles, kSubCmdFetch, request.Put(), nullptr)) return false;
  IMVArray* left = it->second.get();
  for (DWORD i = 0; i < left->GetCount() && i < kBatchSize; ++i) {
    DWORD uin = 0;
    if (left->GetAt(i, &uin)) batch->Append(uin);
  }
  request->Set(kCutLen, kCutLength);
  request->Set(kUins, batch);
  request->Set(kFieldList, ComPtr<IMVArray>(fields));
  request->Set(CmdKey::kCookie, cookie);
  request->Set(kSaveFlag, save);
  if (FAILED(Send(request.get()))) {
    SKLOG(3, kLogTag, u"CMVSkribContactInfoMgr send 0xf803 failed, cookie = %lu", cookie);
    return false;
  }
  return true;
}

HRESULT CProfileFetch::HandleReply(IMVData* reply, IMVData* request) {
  DWORD cookie = 0;
  bool save = false;
  if (!request || !request->Get(CmdKey::kCookie, &cookie) || !request->Get(kSaveFlag, &save)) return E_FAIL;
  if (!reply) {
    Finish(cookie, save, CALLBACK_RESULT_FAILED, nullptr);
    return S_OK;
  }
  const BYTE result = reply->Value(CmdKey::kResult, kResultUnread);
  SKLOG(3, kLogTag, u"CMVSkribContactInfoMgr 0xf803 cResult = %lu, cookie = %lu", DWORD{result}, cookie);
  if (result != 0) {
    Finish(cookie, save, CALLBACK_RESULT_FAILED, nullptr);
    return S_OK;
  }
  ComPtr<IMVArray> entries;
  reply->Get(ContactKey::kUinInfo, &entries);
  ComPtr<IMVArray> users = DecodeUserRecords(entries.get());
  if (users && users->GetCount() > 0) {
    if (save) {
      if (ComPtr<IHostAccountStore> store = Util::Core::GetSingleton<IHostAccountStore>()) {
        store->SaveRecordList(kUserInfoRecord, users.get());
      }
    } else {
      ComPtr<IMVArray>& gathered = results_[cookie];
      if (!gathered) gathered = Util::Data::CreateMVArray();
      if (gathered) users->AppendTo(gathered.get());
    }
  }
  auto left = remaining_.find(cookie);
  DWORD before = 0, after = 0;
  if (left != remaining_.end() && left->second) {
    before = left->second->GetCount();
    if (entries) Util::SkribCommon::RemoveArrayDataFromOldArray(left->second.get(), entries.get());
    after = left->second->GetCount();
  }
  // A reply that answers none of the uins left would be asked again for ever: it ends the job.
  const bool more = after > 0 && entries && entries->GetCount() > 0 && after < before;
  if (more) {
    ComPtr<IMVArray> fields;
    request->Get(kFieldList, &fields);
    if (!SendBatch(cookie, fields.get(), save)) Finish(cookie, save, CALLBACK_RESULT_FAILED, nullptr);
    return S_OK;
  }
  Finish(cookie, save, CALLBACK_RESULT_SUCCEED, reply);
  return S_OK;
}

HRESULT CProfileFetch::HandleTimeOut(IMVData* request) {
  DWORD cookie = 0;
  bool save = false;
  if (!request) return E_FAIL;
  request->Get(CmdKey::kCookie, &cookie);
  if (!request->Get(kSaveFlag, &save)) return E_FAIL;
  Finish(cookie, save, CALLBACK_RESULT_FAILED, nullptr);
  SKLOG(3, kLogTag, u"CMVSkribContactInfoMgr 0xf803 time-out, cookie = %lu", cookie);
  return S_OK;
}

void CProfileFetch::Finish(DWORD cookie, bool save, LONG result, IMVData* record) {
  remaining_.erase(cookie);
  ComPtr<IMVData> answer(record);
  if (!save) {
    auto gathered = results_.find(cookie);
    if (gathered != results_.end()) {
      if (!answer) answer = Util::Data::CreateMVData();
      if (answer) answer->Set(ContactKey::kContactInfo, gathered->second);
      results_.erase(gathered);
    } else {
      answer.Reset();
    }
  }
  for (const ComPtr<IMVCallbackKey>& waiter : waiters_.Take(cookie)) {
    if (waiter) waiter->OnCallback(result, cookie, answer.get());
  }
}

}  // namespace ContactInfo
