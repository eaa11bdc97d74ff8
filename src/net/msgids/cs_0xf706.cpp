#include "net/api/msgids/cs_0xf706.h"

#include <algorithm>

#include "net/api/cs_sub_job.h"

namespace Cs0xf706 {

namespace {

using codec::Head;

constexpr std::size_t kExtBytes = 47;
constexpr WORD kIdsPerUser = 1;
inline constexpr Key<BYTE> kCExt{u"cExt"};

constexpr codec::Field kRequestBody[] = {
    codec::Num(kCExt),
    codec::Num(SubKey::kRequestCount),
    codec::Num(SubKey::kExt),
    codec::Nums(SubKey::kUinArray.name, Head::kWord, MVT_DWORD),
    codec::BufFixed(SubKey::kBufExt.name, kExtBytes),
};

constexpr codec::Field kMsgIdAndTime[] = {codec::Num(SubKey::kTweetId), codec::Num(SubKey::kTime)};
constexpr codec::Field kUser[] = {
    codec::Num(SubKey::kUin),
    codec::Records(SubKey::kMsgIdAndTime.name, Head::kWord, kMsgIdAndTime),
};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kReplyBody[] = {codec::Records(SubKey::kResultData.name, Head::kWord, kUser)};
constexpr codec::Field kRefusal[] = {codec::Str(SubKey::kError, Head::kByte)};

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  Decode(Decoded(CmdKey::kResult) == 0 ? codec::Fields(kReplyBody) : codec::Fields(kRefusal));
}

HRESULT CCsJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CCsCodec>(out); }

HRESULT CCsJob::FetchMsg(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) {
  if (!uins || !callback || IsWorking()) return E_FAIL;
  ComPtr<IMVData> result = Util::Data::CreateMVData();
  ComPtr<IMVArray> entries = Util::Data::CreateMVArray();
  if (!result || !entries) return E_FAIL;
  result->Set(SubKey::kResultData, entries);
  pending_.clear();
  pending_.reserve(uins->GetCount());
  for (DWORD i = 0; i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    if (uins->GetAt(i, &uin) && uin != 0) pending_.push_back(uin);
  }
  const HRESULT hr = SendData();
  if (SUCCEEDED(hr)) SaveCallbackPtr(callback, result.get(), cookie);
  return hr;
}

HRESULT CCsJob::SendData() {
  if (pending_.empty()) return E_FAIL;
  ComPtr<IMVData> r;
  ComPtr<IMVArray> batch = Util::Data::CreateMVArray();
  if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, kSubCmd, r.Put(), scene()) || !r || !batch) return E_FAIL;
  r->Set(kCExt, BYTE{0});
  r->Set(SubKey::kRequestCount, kIdsPerUser);
  r->Set(SubKey::kExt, DWORD{0});
  const std::size_t n = std::min(pending_.size(), kUinsPerRequest);
  for (std::size_t i = 0; i < n; ++i) batch->Append(pending_[i]);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  r->Set(SubKey::kUinArray, batch);
  r->Set(SubKey::kBufExt, Util::Data::CreateMVBuffer(kExtBytes));
  return InternalSendData(r.get());
}

HRESULT CCsJob::OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) {
  if (!reply || !request) return E_INVALIDARG;
  *done = TRUE;
  IMVData* collected = ResultRecord();
  if (SKNetwork::ReplyResult(reply) != 0) {
    // The users still pending are not asked for.
    if (collected) collected->CopyField(reply, SubKey::kError.name);
    *result = kResultRefusedByServer;
    return S_OK;
  }
  ComPtr<IMVArray> answered, all;
  if (collected && reply->Get(SubKey::kResultData, &answered) && answered &&
      collected->Get(SubKey::kResultData, &all) && all) {
    answered->AppendTo(all.get());
  }
  if (!pending_.empty() && SUCCEEDED(SendData())) {
    *done = FALSE;
    return S_OK;
  }
  *result = CALLBACK_RESULT_SUCCEED;
  return S_OK;
}

}  // namespace Cs0xf706
