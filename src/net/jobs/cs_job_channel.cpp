#include "core/api/core.h"
#include "net/api/cs_job.h"
#include "platform/services/cs_cmd_service.h"

CSKCsJobChannel::CSKCsJobChannel() : sink_(this) {
  if (!sink_.get()) return;
  sink_->SetReplyHandler(&CSKCsJobChannel::OnRecvReply);
  sink_->SetTimeOutHandler(&CSKCsJobChannel::OnTimeOut);
}

CSKCsJobChannel::~CSKCsJobChannel() {
  if (in_flight_ > 0 && sink_.get()) {
    if (ComPtr<ICsCmdService> service = Util::Core::GetService<ICsCmdService>()) service->CancelCmd(sink_.get());
  }
  sink_.Reset();
}

HRESULT CSKCsJobChannel::Send(IMVData* request) {
  if (!request || !sink_.get()) return E_FAIL;
  ComPtr<ICsCmdService> service = Util::Core::GetService<ICsCmdService>();
  if (!service) return E_FAIL;
  ComPtr<ICmdCodec> codec;
  if (FAILED(GetCodec(codec.Put())) || !codec) return E_FAIL;
  if (FAILED(service->SendCmd(request, codec.get(), sink_.get()))) return E_FAIL;
  ++in_flight_;
  return S_OK;
}

HRESULT CSKCsJobChannel::OnRecvReply(IMVData* reply, IMVData* request) {
  // Counted down first: the handler may destroy the job.
  if (in_flight_ > 0) --in_flight_;
  return HandleReply(reply, request);
}

HRESULT CSKCsJobChannel::OnTimeOut(IMVData* request) {
  if (in_flight_ > 0) --in_flight_;
  return HandleTimeOut(request);
}
