#include "core/api/core.h"
#include "net/api/big_data_job.h"
#include "platform/services/login_key_service.h"

namespace {

constexpr WORD kServiceType = 2;
constexpr DWORD kSubCommand = 0x0a;
constexpr char16_t kReqMsgName[] = u"mirevo.im.cs.cmd0x6ff.ReqBody";
constexpr char16_t kRspMsgName[] = u"mirevo.im.cs.cmd0x6ff.RspBody";

MVBuffer LoginKey() {
  MVBuffer key;
  if (ComPtr<IMVLoginKeyService> keys = Util::Core::GetService<IMVLoginKeyService>()) {
    if (FAILED(keys->GetKeyBuffer(kLoginKeyWeb, &key))) key.clear();
  }
  return key;
}

/// The big-data object's request: the sub-command packet inside the outer record.
ComPtr<IMVData> Wrap(const MVBuffer& packet) {
  ComPtr<IMVData> body = Util::Data::CreateMVData();
  ComPtr<IMVData> message = Util::Data::CreateMVData();
  ComPtr<IMVData> outer = Util::Data::CreateMVData();
  if (!body || !message || !outer) return nullptr;
  body->Set(kBigDataRequestBytes, packet);
  message->Set(kBigDataReqBody, body);
  outer->Set(kBigDataServiceType, kServiceType);
  outer->Set(kBigDataCommand, kSubCommand);
  outer->Set(kBigDataSkey, LoginKey());
  outer->Set(kBigDataReqMsgName, std::u16string(kReqMsgName));
  outer->Set(kBigDataReqData, message);
  outer->Set(kBigDataRspMsgName, std::u16string(kRspMsgName));
  return outer;
}

/// The reply's sub-command packet; empty when the reply holds none.
bool Unwrap(IMVData* reply, MVBuffer* packet) {
  ComPtr<IMVData> body;
  return reply && reply->Get(kBigDataRspBody, &body) && body && body->Get(kBigDataReplyBytes, packet);
}

}  // namespace

CSKBigDataChannel::CSKBigDataChannel()
    : sink_(this), command_(Util::Core::CreateObject<IBigDataCmd>(CLSID_BigDataCmd)) {
  if (sink_.get()) sink_->SetReplyHandler(&CSKBigDataChannel::OnRecvReply);
}

CSKBigDataChannel::~CSKBigDataChannel() {
  if (in_flight_ && command_) command_->Cancel();
  sink_.Reset();
}

HRESULT CSKBigDataChannel::Send(IMVData* request) {
  if (!request || !command_ || !sink_.get()) return E_FAIL;
  ComPtr<ICmdCodec> codec;
  if (FAILED(GetCodec(codec.Put())) || !codec) return E_FAIL;
  MVBuffer packet;
  if (FAILED(codec->CodeMVData(request, &packet))) return E_FAIL;
  ComPtr<IMVData> outer = Wrap(packet);
  if (!outer || FAILED(command_->Send(outer.get(), sink_.get()))) return E_FAIL;
  // Kept only once sent: a refused send leaves the request in flight as it was.
  request_ = request;
  in_flight_ = true;
  return S_OK;
}

HRESULT CSKBigDataChannel::OnRecvReply(IMVData* reply, IMVData*, HRESULT) {
  in_flight_ = false;
  // Each reply is decoded afresh, and kept only while it is handled: what the handler keeps of it is its own to
  // keep, and the rest goes with the reply.
  ComPtr<IMVData> decoded;
  MVBuffer packet;
  ComPtr<ICmdCodec> codec;
  if (Unwrap(reply, &packet) && SUCCEEDED(GetCodec(codec.Put())) && codec) {
    codec->DecodeBuffer(packet.data(), packet.size(), decoded.Put(), request_.get());
  }
  // Held here: the handler may destroy the job.
  ComPtr<IMVData> request = request_;
  return HandleReply(decoded.get(), request.get());
}
