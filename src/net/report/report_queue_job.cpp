#include "net/report/report_queue_job.h"

#include <algorithm>

#include "core/api/log.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_sub_job.h"

CReportQueueJob::CReportQueueJob(const ReportBatchKind& kind) : kind_(kind), queue_(Util::Data::CreateMVArray()) {}

HRESULT CReportQueueJob::SendReportInfo(IMVData* request, IMVCallbackKey* callback, DWORD* cookie) {
  if (!request || !queue_) return E_INVALIDARG;
  if (ComPtr<IMVArray> records = request->Value(ReportKey::kReportInfo)) records->AppendTo(queue_.get());
  ComPtr<IMVData> result = Util::Data::CreateMVData();
  if (!result) return E_FAIL;
  kind_.fill_result(result.get());
  const HRESULT hr = SendData();
  if (SUCCEEDED(hr)) SaveCallbackPtr(callback, result.get(), cookie);
  return hr;
}

HRESULT CReportQueueJob::SendData() {
  const DWORD queued = Queued();
  if (queued == 0) return E_FAIL;
  ComPtr<IMVData> request;
  ComPtr<IMVArray> batch = Util::Data::CreateMVArray();
  if (!batch || !SKNetwork::API::CreateCmdData(kind_.command, kind_.sub_command, request.Put(), nullptr)) {
    return E_FAIL;
  }
  request->Set(ReportKey::kReportInfo, batch);
  kind_.fill_request(request.get());
  const DWORD n = std::min(queued, kind_.batch_size);
  for (DWORD i = 0; i < n; ++i) {
    batch->AppendValue(*queue_->At(0));
    queue_->RemoveAt(0);
  }
  SKLOG(3, kind_.log_tag, kind_.log_text, n);
  return InternalSendData(request.get());
}

HRESULT CReportQueueJob::OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) {
  if (!reply || !request) return E_INVALIDARG;
  // The records of a failed batch are not queued again; the rest waits for the next call.
  if (SKNetwork::ReplyResult(reply) != 0) {
    *result = CALLBACK_RESULT_FAILED;
    return E_FAIL;
  }
  *result = CALLBACK_RESULT_SUCCEED;
  *done = Queued() > 0 && SUCCEEDED(SendData()) ? FALSE : TRUE;
  return S_OK;
}
