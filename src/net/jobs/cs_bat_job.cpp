#include "net/api/cs_job.h"
#include "net/api/request_keys.h"

void CSKCsBatJobV::SaveCallbackPtr(IMVCallbackKey* callback, IMVData* result, DWORD* key) {
  result_ = result;
  const DWORD started = StartWaiting(callback);
  if (key) *key = started;
}

HRESULT CSKCsBatJobV::HandleReply(IMVData* reply, IMVData* request) {
  BOOL done = TRUE;
  LONG result = CALLBACK_RESULT_FAILED;
  if (reply && request) reply->CopyField(request, CmdKey::kDataScene.name);
  const HRESULT hr = OnReply(&done, reply, request, &result);
  if (done) Finish(result);
  return hr;
}

HRESULT CSKCsBatJobV::HandleTimeOut(IMVData*) {
  Finish(CALLBACK_RESULT_TIMEOUT);
  return S_OK;
}

void CSKCsBatJobV::Finish(LONG result) {
  ComPtr<IMVData> record = std::move(result_);
  FinishWaiting(result, record.get());
}
