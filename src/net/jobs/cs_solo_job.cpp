#include "net/api/cs_job.h"
#include "net/api/request_keys.h"

HRESULT CSKCsSoloJobV::SendData(IMVData* request, IMVCallbackKey* callback, DWORD* key) {
  if (FAILED(Send(request))) return E_FAIL;
  const DWORD started = StartWaiting(callback);
  if (key) *key = started;
  return S_OK;
}

HRESULT CSKCsSoloJobV::HandleReply(IMVData* reply, IMVData* request) {
  LONG result = CALLBACK_RESULT_FAILED;
  ComPtr<IMVData> record;
  // The scene travels with the reply to whoever reads it.
  if (reply && request) reply->CopyField(request, CmdKey::kDataScene.name);
  const HRESULT hr = OnReply(reply, request, &result, record.Put());
  FinishWaiting(result, record.get());
  return hr;
}

HRESULT CSKCsSoloJobV::HandleTimeOut(IMVData*) {
  FinishWaiting(CALLBACK_RESULT_TIMEOUT, nullptr);
  return S_OK;
}
