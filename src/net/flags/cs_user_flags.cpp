#include "net/api/flags/cs_user_flags.h"

#include <array>

#include "platform/services/contact.h"

namespace CsFlags {

namespace {

using codec::Head;

constexpr std::size_t kReserveBytes = 64;
inline constexpr Key<MVBuffer> kResv{u"acResv"};
inline constexpr Key<WORD> kStrBuffWord{u"wStrBuff"};
inline constexpr Key<std::u16string> kStrBuffText{u"wStrBuff"};

/// The @me page's flags, in the order it reads them.
constexpr DWORD kAtMeFlags[] = {kAtMeFilterFlag, 0xc30, 0xc31, 0xc33, 0xc48, 0xc4d, 0xc4e, 0xc54};

constexpr codec::Field kReadRequest[] = {
    codec::Num(SubKey::kFromUin),
    codec::Num(SubKey::kToUin),
    codec::Nums(SubKey::kRequestData.name, Head::kWord, MVT_DWORD),
    codec::Num(kResultType),
    codec::BufHeld(SubKey::kBufExt.name),
    codec::Num(kStrBuffWord),
};

constexpr codec::Field kIdRecord[] = {codec::Num(kFlagId)};
constexpr codec::Field kValueRecord[] = {codec::Num(kFlagValue)};
constexpr codec::Field kIdValueRecord[] = {codec::Num(kFlagId), codec::Num(kFlagValue)};
constexpr codec::Field kExtRecord[] = {codec::Num(kFlagId), codec::Num(kExtFlagValue), codec::Num(kCurValue),
                                       codec::Num(kValue1), codec::Num(kValue2)};

constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kReadHead[] = {codec::Num(SubKey::kUin), codec::Num(kLastFlagId), codec::Num(kResultType)};
constexpr codec::Field kExtReply[] = {
    codec::Num(SubKey::kUin),
    codec::Num(kResultType),
    codec::Records(SubKey::kResultData.name, Head::kWord, kExtRecord),
};

constexpr codec::Field kSetRequest[] = {
    codec::Num(SubKey::kFromUin),
    codec::Num(SubKey::kToUin),
    codec::Num(kFlagId),
    codec::Num(kOperType),
    codec::BufFixed(kResv.name, kReserveBytes),
    codec::Str(kStrBuffText, Head::kWord),
};
constexpr codec::Field kSetReply[] = {codec::Num(CmdKey::kResult), codec::Num(SubKey::kToUin), codec::Num(kFlagId),
                                      codec::Num(kOperType)};

constexpr codec::Field kListRequest[] = {
    codec::Num(SubKey::kFromUin),
    codec::Num(SubKey::kToUin),
    codec::Nums(kFlagIds.name, Head::kWord, MVT_DWORD),
    codec::Num(kResultType),
    codec::BufFixed(kResv.name, kReserveBytes),
    codec::Str(kStrBuffText, Head::kWord),
};
constexpr codec::Field kListIds[] = {codec::Nums(kFlagIds.name, Head::kWord, MVT_DWORD)};

/// The read request of the level flag, which both 0x109 codecs write.
void FillLevelRequest(IMVData* r, DWORD to_uin) {
  r->Set(SubKey::kFromUin, Util::Contact::GetSelfUin());
  r->Set(SubKey::kToUin, to_uin);
  r->Set(kResultType, kResultValues);
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ids->Append(kLevelFlag);
  r->Set(SubKey::kRequestData, ids);
  r->Set(SubKey::kBufExt, Util::Data::CreateMVBuffer(kReserveBytes));
  r->Set(kStrBuffWord, WORD{0});
}

}  // namespace

}  // namespace CsFlags

namespace Cs0x109 {

using namespace CsFlags;

void CCsCodec::CodeBody() { Code(kReadRequest); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult) != 0 || !Decode(kReadHead)) return;
  switch (Decoded(kResultType)) {
    case kResultIds:
      Decode(std::array{codec::Records(SubKey::kResultData.name, codec::Head::kWord, kIdRecord)});
      break;
    case kResultValues:
      Decode(std::array{codec::Records(SubKey::kResultData.name, codec::Head::kWord, kValueRecord)});
      break;
    case kResultIdsAndValues:
      Decode(std::array{codec::Records(SubKey::kResultData.name, codec::Head::kWord, kIdValueRecord)});
      break;
    default:
      BrokenCodec(kResultType.name);
      break;
  }
}

HRESULT CCsJob::SendSubCmd0x109(DWORD to_uin, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) { FillLevelRequest(r, to_uin); });
}

}  // namespace Cs0x109

namespace Cs0x109Ext {

using namespace CsFlags;

void CCsCodec::CodeBody() { Code(kReadRequest); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult) != 0) return;
  Decode(kExtReply);
}

}  // namespace Cs0x109Ext

namespace Cs0x138 {

using namespace CsFlags;

void CCsCodec::CodeBody() { Code(kSetRequest); }

// Read in full whatever the result says.
void CCsCodec::DecodeBody(IMVData*) { Decode(kSetReply); }

HRESULT CCsJob::SendSubCmd0x138(DWORD flag_id, BYTE oper_type, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(
      kSubCmd, callback, cookie,
      [&](IMVData* r) {
        const DWORD self = Util::Contact::GetSelfUin();
        r->Set(SubKey::kFromUin, self);
        r->Set(SubKey::kToUin, self);
        r->Set(kFlagId, flag_id);
        r->Set(kOperType, oper_type);
        r->Set(kResv, Util::Data::CreateMVBuffer(kReserveBytes));
        r->Set(kStrBuffText, std::u16string());
      },
      nullptr, kCsCmdMicroblog, true);
}

}  // namespace Cs0x138

namespace Cs0x187 {

using namespace CsFlags;

void CCsCodec::CodeBody() { Code(kListRequest); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult) != 0 || !Decode(kReadHead)) return;
  if (Decoded(kResultType) == kResultIds) Decode(kListIds);
}

HRESULT CCsJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CCsCodec>(out); }

HRESULT CCsJob::FetchFlags(IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) {
  if (IsWorking()) return E_FAIL;
  ComPtr<IMVData> result = Util::Data::CreateMVData();
  if (!result) return E_FAIL;
  const HRESULT hr = SendSubCmd0x187(scene);
  if (SUCCEEDED(hr)) SaveCallbackPtr(callback, result.get(), cookie);
  return hr;
}

HRESULT CCsJob::SendSubCmd0x187(IMVData* scene) {
  ComPtr<IMVData> r;
  if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, kSubCmd, r.Put(), scene) || !r) return E_FAIL;
  const DWORD self = Util::Contact::GetSelfUin();
  r->Set(SubKey::kFromUin, self);
  r->Set(SubKey::kToUin, self);
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  for (DWORD id : kAtMeFlags) ids->Append(id);
  r->Set(kFlagIds, ids);
  r->Set(kResultType, kResultIds);
  r->Set(kResv, Util::Data::CreateMVBuffer(kReserveBytes));
  r->Set(kStrBuffText, std::u16string());
  return InternalSendData(r.get());
}

HRESULT CCsJob::OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) {
  if (!reply || !request) return E_INVALIDARG;
  *done = TRUE;
  if (SKNetwork::ReplyResult(reply) != 0) {
    *result = kResultRefusedByServer;
    return S_OK;
  }
  SetResultRecord(reply);
  *result = CALLBACK_RESULT_SUCCEED;
  return S_OK;
}

}  // namespace Cs0x187
