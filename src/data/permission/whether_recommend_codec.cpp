#include "data/permission/whether_recommend_codec.h"

#include "data/permission/permission_keys.h"
#include "net/api/request_keys.h"

namespace {

using codec::Field;

constexpr DWORD kReserveBytes = 7;

// The reserve buffer goes out as the request record holds it.
constexpr Field kHead[] = {
    codec::Num(CmdKey::kSubCmd),
    codec::Num(CmdKey::kSubCmdVer),
    codec::Num(CmdKey::kFrom),
    codec::BufFixed(CmdKey::kReserve.name, kReserveBytes),
};

constexpr Field kSetBody[] = {
    codec::Num(PermKey::kUin),
    codec::Num(RecommendKey::kFlag),
    codec::Num(RecommendKey::kReserve),
};

constexpr Field kQueryBody[] = {
    codec::Num(RecommendKey::kSeq),
    codec::Nums(PermKey::kUins.name, codec::Head::kWord, MVT_DWORD),
};

constexpr Field kEntry[] = {codec::Num(PermKey::kUin), codec::Num(RecommendKey::kFlag)};

constexpr Field kQueryReply[] = {
    codec::Num(RecommendKey::kSeq),
    codec::Records(PermKey::kUins.name, codec::Head::kWord, kEntry),
};

constexpr Field kResult[] = {codec::Num(CmdKey::kResult)};

}  // namespace

HRESULT CSkribWhetherRecomendCodec::Create(ICmdCodec** out) {
  if (!out) return E_POINTER;
  ComPtr<CSkribWhetherRecomendCodec> codec = com::Make<CSkribWhetherRecomendCodec>();
  *out = codec.Detach();
  return *out ? S_OK : E_FAIL;
}

void CSkribWhetherRecomendCodec::SetCodeStruct() {
  if (!Code(kHead)) return;
  switch (CodeRecord()->Value(CmdKey::kSubCmd)) {
    case kSubCmdRecommendSet:
      Code(kSetBody);
      break;
    case kSubCmdRecommendQuery:
      Code(kQueryBody);
      break;
    default:
      break;
  }
}

void CSkribWhetherRecomendCodec::SetDecodeStruct(IMVData*) {
  if (!Decode(kHead) || !Decode(kResult)) return;
  if (Decoded(CmdKey::kSubCmd) == kSubCmdRecommendQuery && Decoded(CmdKey::kResult, kResultMissing) == 0) {
    Decode(kQueryReply);
  }
}
