/*
 * Carries record-based commands over the link: a codec turns the request into bytes, and the reply
 * is decoded into a new record for the callback. The link is shared with the big-data objects made
 * here, so closing it ends their connection too.
 */
#include "zimo/services/cs_cmd_channel.h"

#include "zimo/services/big_data_cmd_object.h"

namespace zimo {

CCsCmdChannel::CCsCmdChannel(CsLinkOptions options) : link_(CsLink::Create(std::move(options))) {}

// Dropping the reference would not close a link that big-data objects still hold; after OnExit
// this second shutdown does nothing.
CCsCmdChannel::~CCsCmdChannel() { link_->Shutdown(); }

HRESULT CCsCmdChannel::SendCmd(IMVData* request, ICmdCodec* codec, ICsCmdCallback* callback) {
  if (!request || !codec || !callback) return E_POINTER;
  WORD command = 0;
  if (!request->Get(kCsCmdNo, &command)) return E_INVALIDARG;
  MVBuffer body;
  if (HRESULT hr = codec->CodeMVData(request, &body); FAILED(hr)) return hr;

  // The answer holds the very request, its codec and its callback until it runs.
  ComPtr<IMVData> req(request);
  ComPtr<ICmdCodec> cod(codec);
  ComPtr<ICsCmdCallback> sink(callback);
  auto answer = [req, cod, sink](const cs::Frame* reply) {
    if (!reply) {
      sink->OnTimeOut(req.get());
      return;
    }
    ComPtr<IMVData> record;
    // A decode that broke off still hands over the fields read before the break.
    cod->DecodeBuffer(reply->body.data(), reply->body.size(), record.Put(), req.get());
    // Without this, a reply that decodes to nothing would reach the callback as a null record.
    if (!record) record = Util::Data::CreateMVData();
    sink->OnRecvReply(record.get(), req.get());
  };
  // The callback doubles as the request's owner, the key CancelCmd drops it by. On 0 the link has
  // refused the request and the callback is never called.
  if (link_->Send(command, std::move(body), callback, std::move(answer)) == 0) return E_FAIL;
  return S_OK;
}

HRESULT CCsCmdChannel::CancelCmd(ICsCmdCallback* callback) {
  if (!callback) return E_POINTER;
  return link_->Cancel(callback) ? S_OK : S_FALSE;
}

HRESULT CCsCmdChannel::OnInit() {
  link_->Connect();
  return S_OK;
}

HRESULT CCsCmdChannel::OnExit() {
  link_->Shutdown();
  return S_OK;
}

HRESULT CCsCmdChannel::CreateBigDataCmd(IBigDataCmd** out) {
  if (!out) return E_POINTER;
  ComPtr<IBigDataCmd> object = com::Make<CBigDataCmdObject>(link_);
  return object.CopyTo(out);
}

}  // namespace zimo
