#include "data/permission/whether_recommend.h"

#include "core/api/log.h"
#include "core/text/api/common_text.h"
#include "data/permission/permission_keys.h"
#include "data/permission/uin_lists.h"
#include "data/permission/whether_recommend_codec.h"
#include "net/api/cmd_data.h"
#include "platform/services/contact.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|CsCmd";
constexpr DWORD kBatchSize = 100;
constexpr DWORD kFlagInvalid = 0xFF;

void LogSendFail() { SKLOG(3, kLogTag, u"%s", u"CSkribWhetherRecomend::SendData Fail"); }

}  // namespace

HRESULT CSkribWhetherRecomend::GetCodec(ICmdCodec** out) { return CSkribWhetherRecomendCodec::Create(out); }

HRESULT CSkribWhetherRecomend::SetWhetherRecommend(DWORD flag, ISkribReplyCallback* callback) {
  if (flag == kFlagInvalid) return E_INVALIDARG;
  if (callback && setters_.IsBusy()) return E_PENDING;
  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, kSubCmdRecommendSet, request.Put(), nullptr)) return E_FAIL;
  request->Set(PermKey::kUin, Util::Contact::GetSelfUin());
  request->Set(RecommendKey::kFlag, static_cast<BYTE>(flag & 0xFF));
  request->Set(RecommendKey::kReserve, DWORD{0});
  if (FAILED(Send(request.get()))) {
    LogSendFail();
    return E_FAIL;
  }
  if (callback) setters_.Add(callback);
  return S_OK;
}

HRESULT CSkribWhetherRecomend::FetchWhetherRecommend(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) {
  if (!uins || !callback) return E_INVALIDARG;
  if (uins->GetCount() == 0) return E_FAIL;
  ComPtr<IMVArray> distinct;
  if (!SKCommon::API::RemoveRepeatUin(uins, distinct.Put()) || !distinct || distinct->GetCount() == 0) return E_FAIL;
  const bool idle = pending_.empty();
  const DWORD mine = ++last_cookie_;
  DWORD count = 0;
  for (DWORD i = 0; i < distinct->GetCount(); ++i) {
    DWORD uin = 0;
    if (!distinct->GetAt(i, &uin) || uin == 0) continue;
    pending_[uin].insert(mine);
    ++count;
  }
  // A list of zeros alone has nothing to answer, also while another read is under way.
  if (count == 0) return E_FAIL;
  Read& read = reads_[mine];
  read.outstanding = count;
  if (idle && FAILED(SendBatch())) {
    reads_.erase(mine);
    return E_FAIL;
  }
  readers_.Add(mine, callback);
  if (cookie) *cookie = mine;
  return S_OK;
}

// The lowest pending uins go first; they stay pending until answered.
HRESULT CSkribWhetherRecomend::SendBatch() {
  if (pending_.empty()) return S_OK;
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  ComPtr<IMVData> request;
  if (!uins || !Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, kSubCmdRecommendQuery, request.Put(), nullptr)) {
    return E_FAIL;
  }
  for (auto it = pending_.begin(); it != pending_.end() && uins->GetCount() < kBatchSize; ++it) uins->Append(it->first);
  request->Set(RecommendKey::kSeq, ++seq_);
  request->Set(PermKey::kUins, uins);
  if (SUCCEEDED(Send(request.get()))) return S_OK;
  LogSendFail();
  // Nothing may stay pending without a request that answers it.
  while (!pending_.empty()) AnswerUin(CALLBACK_RESULT_FAILED, pending_.begin()->first, nullptr);
  return E_FAIL;
}

void CSkribWhetherRecomend::AnswerUin(LONG result, DWORD uin, IMVData* entry) {
  auto it = pending_.find(uin);
  if (it == pending_.end()) {
    SKLOG(3, kLogTag, u"CSkribWhetherRecomend:没有拉到uin = %lu", uin);
    return;
  }
  const std::set<DWORD> cookies = it->second;
  for (DWORD cookie : cookies) {
    auto read = reads_.find(cookie);
    if (read == reads_.end()) continue;
    Read& state = read->second;
    if (result == CALLBACK_RESULT_SUCCEED) {
      if (!state.entries) state.entries = Util::Data::CreateMVArray();
      if (state.entries) state.entries->Append(ComPtr<IMVData>(entry));
    } else {
      SKLOG(3, kLogTag, u"CSkribWhetherRecomend:拉到uin = %lu失败", uin);
    }
    if (state.outstanding > 0) --state.outstanding;
    if (state.outstanding > 0) continue;
    const bool any = state.entries && state.entries->GetCount() > 0;
    if (result == CALLBACK_RESULT_SUCCEED || any) {
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      if (record) record->Set(PermKey::kUins, state.entries ? state.entries : Util::Data::CreateMVArray());
      FinishRead(cookie, CALLBACK_RESULT_SUCCEED, record.get());
    } else {
      FinishRead(cookie, result, nullptr);
    }
  }
  pending_.erase(uin);
}

void CSkribWhetherRecomend::FinishRead(DWORD cookie, LONG result, IMVData* data) {
  reads_.erase(cookie);
  for (const ComPtr<IMVCallbackKey>& reader : readers_.Take(cookie)) {
    if (reader) reader->OnCallback(result, cookie, data);
  }
}

void CSkribWhetherRecomend::FinishSets(LONG result) { setters_.Answer(result, nullptr); }

// Every uin the request asked for, answered with `result`.
void CSkribWhetherRecomend::AnswerRequest(IMVData* request, LONG result) {
  ComPtr<IMVArray> asked;
  if (!request->Get(PermKey::kUins, &asked) || !asked) return;
  for (DWORD i = 0; i < asked->GetCount(); ++i) {
    DWORD uin = 0;
    if (asked->GetAt(i, &uin)) AnswerUin(result, uin, nullptr);
  }
}

HRESULT CSkribWhetherRecomend::HandleReply(IMVData* reply, IMVData* request) {
  if (!request) return E_FAIL;
  BYTE code = kResultMissing;
  const bool answered = reply && reply->Get(CmdKey::kResult, &code);
  WORD sub = request->Value(CmdKey::kSubCmd);
  if (reply) reply->Get(CmdKey::kSubCmd, &sub);
  const LONG result = answered && code == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED;
  if (sub == kSubCmdRecommendSet) {
    FinishSets(result);
    return S_OK;
  }
  if (sub != kSubCmdRecommendQuery) return S_OK;
  ComPtr<IMVArray> entries;
  if (result == CALLBACK_RESULT_SUCCEED) reply->Get(PermKey::kUins, &entries);
  DWORD matched = 0;
  for (DWORD i = 0; entries && i < entries->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (!entries->GetAt(i, &entry) || !entry) continue;
    const DWORD uin = entry->Value(PermKey::kUin);
    if (pending_.count(uin)) ++matched;
    AnswerUin(CALLBACK_RESULT_SUCCEED, uin, entry.get());
  }
  // A failed reply, or one that answers none of its uins, ends them: asking again could go on for ever.
  if (result != CALLBACK_RESULT_SUCCEED || matched == 0) AnswerRequest(request, CALLBACK_RESULT_FAILED);
  SendBatch();
  return S_OK;
}

HRESULT CSkribWhetherRecomend::HandleTimeOut(IMVData* request) {
  if (!request) return E_FAIL;
  const WORD sub = request->Value(CmdKey::kSubCmd);
  if (sub == kSubCmdRecommendSet) {
    FinishSets(CALLBACK_RESULT_TIMEOUT);
  } else if (sub == kSubCmdRecommendQuery) {
    AnswerRequest(request, CALLBACK_RESULT_TIMEOUT);
    SendBatch();
  }
  return S_OK;
}
