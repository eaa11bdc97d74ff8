#include "net/api/big_data_job.h"
#include "net/api/request_keys.h"

HRESULT CSKBigDataJob::SendData(IMVData* request, IMVCallbackKey* callback, DWORD* key) {
  if (FAILED(Send(request))) return E_FAIL;
  const DWORD started = StartWaiting(callback);
  if (key) *key = started;
  return S_OK;
}

HRESULT CSKBigDataJob::HandleReply(IMVData* decoded, IMVData* request) {
  LONG result = CALLBACK_RESULT_FAILED;
  ComPtr<IMVData> record;
  const HRESULT hr = OnReply(decoded, request, &result, record.Put());
  FinishWaiting(result, record.get());
  return hr;
}

void CSKBigDataBatJob::SaveCallbackPtr(IMVCallbackKey* callback, IMVData* result, DWORD* key) {
  result_ = result;
  const DWORD started = StartWaiting(callback);
  if (key) *key = started;
}

HRESULT CSKBigDataBatJob::HandleReply(IMVData* decoded, IMVData* request) {
  BOOL done = TRUE;
  LONG result = CALLBACK_RESULT_FAILED;
  if (decoded && request) decoded->CopyField(request, CmdKey::kDataScene.name);
  const HRESULT hr = OnReply(&done, decoded, request, &result);
  if (!done) return hr;
  ComPtr<IMVData> record = std::move(result_);
  FinishWaiting(result, record.get());
  return hr;
}
