/*
 * Packs an outer record into a request body, sends it over the link and hands the reply to the
 * callback as a record. The sequence number is the only state: nonzero means a request is in
 * flight and a further Send gets E_PENDING.
 */
#include "zimo/services/big_data_cmd_object.h"

#include "platform/corekit/codec/mv_comm_pack.h"

namespace zimo {

CBigDataCmdObject::~CBigDataCmdObject() { Cancel(); }

bool CBigDataCmdObject::EncodeBody(IMVDataRead* outer, MVBuffer* body) {
  ComPtr<IMVData> data, request;
  MVBuffer bytes;
  if (!outer || !outer->Get(kBigDataReqData, &data) || !data || !data->Get(kBigDataReqBody, &request) || !request ||
      !request->Get(kBigDataRequestBytes, &bytes)) {
    return false;
  }
  MVBuffer key;
  outer->Get(kBigDataSkey, &key);
  // The length is written as a WORD: 65535 still fits, while 65536 would go out as 0 with the
  // key's bytes after it.
  if (key.size() > 0xFFFF) return false;
  CMVCommPack pack;
  pack.AddWord(outer->Value(kBigDataServiceType));
  pack.AddDWord(outer->Value(kBigDataCommand));
  pack.AddWord(static_cast<WORD>(key.size()));
  pack.AddBuf(key);
  pack.AddBuf(bytes);
  *body = pack.TakeData();
  return true;
}

HRESULT CBigDataCmdObject::Send(IMVData* outer, IBigDataCallback* callback) {
  if (!outer || !callback) return E_POINTER;
  if (sequence_ != 0) return E_PENDING;
  MVBuffer body;
  if (!EncodeBody(outer, &body)) return E_INVALIDARG;

  ComPtr<IMVData> request(outer);
  ComPtr<IBigDataCallback> sink(callback);
  // The answer holds the object, so it cannot be destroyed while the link still keeps that answer.
  ComPtr<CBigDataCmdObject> self(this);
  auto answer = [self, request, sink](const cs::Frame* reply) {
    // Cleared before the callback runs, so that the callback can already send the next request.
    self->sequence_ = 0;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!reply) {
      // Big-data requests have no time-out call: a failure is an empty reply.
      sink->OnRecvReply(record.get(), request.get(), E_FAIL);
      return;
    }
    ComPtr<IMVData> inner = Util::Data::CreateMVData();
    inner->Set(kBigDataReplyBytes, reply->body);
    record->Set(kBigDataRspBody, inner);
    sink->OnRecvReply(record.get(), request.get(), S_OK);
  };
  sequence_ = link_->Send(cs::kBigDataCmdNo, std::move(body), nullptr, std::move(answer));
  return sequence_ != 0 ? S_OK : E_FAIL;
}

HRESULT CBigDataCmdObject::Cancel() {
  if (sequence_ == 0) return S_FALSE;
  // The number is zeroed before the link is called, so a repeated Cancel returns S_FALSE.
  link_->CancelSequence(std::exchange(sequence_, 0));
  return S_OK;
}

}  // namespace zimo
