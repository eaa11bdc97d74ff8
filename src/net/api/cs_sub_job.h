#pragma once
// The shape that the sub-command pairs share: a job class on CSKCsSoloJobV that
// builds and sends one request, and a codec class on CSKCmdCodecBase made anew
// for every send.
//
//   namespace Cs0x1070 {
//   class CCsCodec final : public CSKCmdCodecBase { ... };
//   class CCsJob final : public CSKCsSubJob<CCsCodec> {
//    public:
//     HRESULT SendSubCmd0x1070(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) {
//       return SendSubCmd(0x1070, callback, cookie, [&](IMVData* r) { r->Set(kUin, uin); });
//     }
//   };
//   }  // namespace Cs0x1070

#include "core/api/export.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"

namespace SKNetwork {

/// A new codec of class C with one reference in *out; E_FAIL (and null) when none can be made.
template <class C>
HRESULT MakeCodec(ICmdCodec** out) {
  if (!out) return E_POINTER;
  ComPtr<C> codec = com::Make<C>();
  *out = codec.Detach();
  return *out ? S_OK : E_FAIL;
}

/// The family's reply rule: CALLBACK_RESULT_SUCCEED when "cResult" is 0, else (also
/// without one) CALLBACK_RESULT_FAILED; the whole reply is the result record.
/// E_INVALIDARG for a missing argument.
SKRIB_EXPORT HRESULT ReplyAsResult(IMVData* reply, IMVData* request, LONG* result, IMVData** record);

/// "cResult" of a reply, kResultMissing without one.
SKRIB_EXPORT BYTE ReplyResult(IMVDataRead* reply);

}  // namespace SKNetwork

/// A one-request job of a sub-command of `Codec`.
template <class Codec>
class CSKCsSubJob : public CSKCsSoloJobV {
 public:
  using CSKCsSoloJobV::CSKCsSoloJobV;

 protected:
  /// Refuses without a callback (E_INVALIDARG, unless `callback_optional`) and while
  /// at work (E_FAIL); builds the request of `command`/`sub_command` with `scene`,
  /// lets `fill` add the body fields and sends it.
  template <class Fill>
  HRESULT SendSubCmd(WORD sub_command, IMVCallbackKey* callback, DWORD* cookie, Fill&& fill, IMVData* scene = nullptr,
                     WORD command = kCsCmdMicroblog, bool callback_optional = false) {
    if (!callback && !callback_optional) return E_INVALIDARG;
    if (IsWorking()) return E_FAIL;
    ComPtr<IMVData> request;
    if (!SKNetwork::API::CreateCmdData(command, sub_command, request.Put(), scene) || !request) return E_FAIL;
    fill(request.get());
    return SendData(request.get(), callback, cookie);
  }

  HRESULT GetCodec(ICmdCodec** out) override { return SKNetwork::MakeCodec<Codec>(out); }
  HRESULT OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) override {
    return SKNetwork::ReplyAsResult(reply, request, result, record);
  }
};
