#include "social/profiles/contact_info_codec.h"

#include "net/api/cs_sub_job.h"
#include "net/api/record_helpers.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "social/api/contact_info_mgr.h"

namespace ContactInfo {

namespace {

using codec::Field;
using codec::Head;

constexpr BYTE kVerifyAsked1 = 104;
constexpr BYTE kVerifyAsked2 = 105;

constexpr Field kFetchBody[] = {
    codec::Num(kCutLen),
    codec::Nums(kFieldList.name, Head::kWord, MVT_WORD),
    codec::Nums(kUins.name, Head::kWord, MVT_DWORD),
};

constexpr Field kTlv[] = {codec::Num(UpdatedKey::kFieldId), codec::Buf(UpdatedKey::kValue, Head::kWord)};

constexpr Field kModifyBody[] = {
    codec::Num(ContactKey::kVerified),
    codec::Buf(kSign, Head::kWord),
    codec::Buf(kVerifyBuf, Head::kWord),
    codec::Num(kReserved),
    codec::Buf(kExt, Head::kWord),
    codec::Num(SubKey::kUin),
    codec::Records(ContactKey::kTlvInfo.name, Head::kWord, kTlv),
};

constexpr Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr Field kFetchHead[] = {codec::Num(kInfoLen), codec::Num(kInfoNum)};
constexpr Field kModified[] = {codec::Num(SubKey::kUin)};
constexpr Field kVerifyUrl[] = {codec::Str(ContactKey::kVerifyUrl, Head::kWord)};

}  // namespace

HRESULT CContactInfoCodec::Create(ICmdCodec** out) { return SKNetwork::MakeCodec<CContactInfoCodec>(out); }

void CContactInfoCodec::CodeBody() {
  switch (CodeRecord()->Value(CmdKey::kSubCmd)) {
    case kSubCmdFetch:
      Code(kFetchBody);
      break;
    case kSubCmdModify:
      Code(kModifyBody);
      break;
    default:
      break;
  }
}

void CContactInfoCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult, kResultMissing);
  switch (Decoded(CmdKey::kSubCmd)) {
    case kSubCmdFetch:
      if (result == 0 && Decode(kFetchHead)) DecodeUsers();
      break;
    case kSubCmdModify:
      if (result == 0) {
        Decode(kModified);
      } else if (result == kVerifyAsked1 || result == kVerifyAsked2) {
        Decode(kVerifyUrl);
      }
      break;
    default:
      break;
  }
}

// Each user is a uin, a count of TLVs and the TLVs, with 16-bit ids and lengths.
void CContactInfoCodec::DecodeUsers() {
  ComPtr<IMVArray> users = Util::Data::CreateMVArray();
  if (!users) {
    BrokenCodec(ContactKey::kUinInfo.name);
    return;
  }
  DecodeRecord()->Set(ContactKey::kUinInfo, users);
  const WORD count = Decoded(kInfoNum);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    ComPtr<IMVArray> tlvs = Util::Data::CreateMVArray();
    DWORD uin = 0;
    WORD tlv_count = 0;
    if (!user || !tlvs || !Pack().GetDWord(&uin) || !Pack().GetWord(&tlv_count)) {
      BrokenCodec(ContactKey::kUinInfo.name);
      return;
    }
    user->Set(SubKey::kUin, uin);
    user->Set(ContactKey::kTlvInfo, tlvs);
    users->Append(user);
    for (WORD j = 0; j < tlv_count; ++j) {
      ComPtr<IMVData> tlv = Util::Data::CreateMVData();
      WORD id = 0, length = 0;
      MVBuffer value;
      if (!tlv || !Pack().GetWord(&id) || !Pack().GetWord(&length) || !Pack().GetBuf(&value, length)) {
        BrokenCodec(ContactKey::kUinInfo.name);
        return;
      }
      tlv->Set(UpdatedKey::kFieldId, id);
      tlv->Set(UpdatedKey::kValue, value);
      tlvs->Append(tlv);
    }
  }
}

}  // namespace ContactInfo
