#include "discover/search/search_job.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_mgr.h"
#include "net/api/request_keys.h"
#include "platform/services/cs_cmd_service.h"

namespace search {

HRESULT SendSearchCmd(IMVData* request, ICsCmdCallback* callback, CodecMaker codec_maker, const char16_t* fail_log,
                      const char16_t* ok_log) {
  if (!request || !callback) return E_FAIL;
  ComPtr<ICsCmdService> service = Util::Core::GetService<ICsCmdService>();
  if (!service) return E_FAIL;
  ComPtr<ICmdCodec> codec;
  if (FAILED(codec_maker(codec.Put())) || !codec || FAILED(service->SendCmd(request, codec.get(), callback))) {
    if (fail_log) SKLOG(3, kCmdTag, fail_log);
    return E_FAIL;
  }
  if (ok_log) SKLOG(3, kCmdTag, ok_log);
  return S_OK;
}

ComPtr<IMVData> MakeSearchResultRecord(IMVData* request, IMVData* reply) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return record;
  if (request) record->Set(SearchResultKey::kSendData, ComPtr<IMVData>(request));
  if (reply) record->Set(SearchResultKey::kReplyData, ComPtr<IMVData>(reply));
  return record;
}

BYTE ResultOf(IMVData* reply) { return reply ? reply->Value(CmdKey::kResult, BYTE{1}) : BYTE{1}; }

CCookieJob::CCookieJob(WORD sub_command, Lines lines) : sub_(sub_command), lines_(lines) {
  if (!sink_.get()) return;
  sink_->SetReplyHandler(&CCookieJob::OnRecvReply);
  sink_->SetTimeOutHandler(&CCookieJob::OnTimeOut);
}

// Waiting keys are let go without a call; replies still on their way reach nobody.
CCookieJob::~CCookieJob() {
  sink_.Reset();
  table_.Clear();
}

HRESULT CCookieJob::SendAndKeep(IMVData* request, IMVCallbackKey* key, DWORD* cookie, const char16_t* fail_log,
                                const char16_t* ok_log) {
  if (!request) return E_FAIL;
  request->Set(CmdKey::kCookie, next_cookie_);
  if (FAILED(SendSearchCmd(request, sink_.get(), &CreateSearchCodec, fail_log, ok_log))) return E_FAIL;
  table_.Add(next_cookie_, key);
  if (cookie) *cookie = next_cookie_;
  ++next_cookie_;
  return S_OK;
}

void CCookieJob::FireAndErase(LONG result, DWORD cookie, IMVData* data) {
  // Taken out first: a key may send again from inside its call.
  CCallbackKeyTable::Waiters keys = table_.Take(cookie);
  for (const ComPtr<IMVCallbackKey>& key : keys) key->OnCallback(result, cookie, data);
}

HRESULT CCookieJob::OnRecvReply(IMVData* reply, IMVData* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub) || sub != sub_) return E_FAIL;
  DWORD cookie = 0;
  if (!request->Get(CmdKey::kCookie, &cookie)) return E_FAIL;
  if (!reply) {
    SKLOG(3, kSearchTag, lines_.failure);
    return Finish(CALLBACK_RESULT_FAILED, cookie, nullptr, request);
  }
  if (ResultOf(reply) != 0) {
    SKLOG(3, kSearchTag, lines_.failure);
    return Finish(CALLBACK_RESULT_FAILED, cookie, reply, request);
  }
  SKLOG(3, kSearchTag, lines_.success);
  CompleteReply(reply);
  return Finish(CALLBACK_RESULT_SUCCEED, cookie, reply, request);
}

HRESULT CCookieJob::OnTimeOut(IMVData* request) {
  WORD sub = 0;
  DWORD cookie = 0;
  if (!request) {
    SKLOG(3, kSearchTag, lines_.timeout);
    return E_FAIL;
  }
  if (!request->Get(CmdKey::kSubCmd, &sub) || !request->Get(CmdKey::kCookie, &cookie) || sub != sub_) return E_FAIL;
  return Finish(CALLBACK_RESULT_TIMEOUT, cookie, nullptr, request);
}

HRESULT CCookieJob::Finish(LONG result, DWORD cookie, IMVData* reply, IMVData* request) {
  if (!request) return E_FAIL;
  ComPtr<IMVData> record = MakeSearchResultRecord(request, reply);
  FireAndErase(result, cookie, record.get());
  return S_OK;
}

}  // namespace search
