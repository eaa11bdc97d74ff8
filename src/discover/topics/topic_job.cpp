/*
 * Sends topic requests and brings each answer to the callers waiting for it. A derived job fills a
 * record from NewRequest, passes it to Send and, once that succeeds, files the callback under its
 * cookie with Keep. The sink then leads the reply or the time-out to the derived handler, which
 * ends the cookie through Finish.
 */
#include "discover/topics/topic_job.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "discover/topics/topic_codec.h"
#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"
#include "platform/services/cs_cmd_service.h"

namespace topics {

CTopicJob::CTopicJob() {
  if (!sink_.get()) return;
  sink_->SetReplyHandler(&CTopicJob::Reply);
  sink_->SetTimeOutHandler(&CTopicJob::TimeOut);
}

// Waiting keys are let go without a call; late replies reach nobody.
CTopicJob::~CTopicJob() {
  sink_.Reset();
  table_.Clear();
}

ComPtr<IMVData> CTopicJob::NewRequest(WORD sub, IMVData* scene) {
  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, sub, request.Put(), scene)) return nullptr;
  return request;
}

HRESULT CTopicJob::Send(IMVData* request, const char16_t* fail_log, const char16_t* ok_log) {
  if (!request || !sink_.get()) return E_FAIL;
  ComPtr<ICsCmdService> service = Util::Core::GetService<ICsCmdService>();
  ComPtr<ICmdCodec> codec;
  // Each send makes its own codec, and the checks run left to right: without the service no codec
  // is made, and without a codec nothing is sent. All three failures end in the same log line and
  // E_FAIL.
  if (!service || FAILED(CreateTopicCodec(codec.Put())) ||
      FAILED(service->SendCmd(request, codec.get(), sink_.get()))) {
    if (fail_log) SKLOG(3, kCmdTag, u"%s", CMVStringW(fail_log));
    return E_FAIL;
  }
  if (ok_log) SKLOG(3, kCmdTag, u"%s", CMVStringW(ok_log));
  return S_OK;
}

void CTopicJob::Keep(DWORD cookie, IMVCallbackKey* callback, DWORD* out) {
  table_.Add(cookie, callback);
  if (out) *out = cookie;
}

void CTopicJob::Finish(LONG result, DWORD cookie, IMVData* data) {
  // Taken out first: a key may ask again from inside its call.
  CCallbackKeyTable::Waiters keys = table_.Take(cookie);
  for (const ComPtr<IMVCallbackKey>& key : keys) key->OnCallback(result, cookie, data);
}

}  // namespace topics
