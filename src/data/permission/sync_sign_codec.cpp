#include "data/permission/sync_sign_codec.h"

#include "data/permission/permission_keys.h"
#include "net/api/request_keys.h"

namespace {

constexpr codec::Field kRequest[] = {
    codec::Num(SignKey::kSubCmd),    codec::Num(SignKey::kServiceType), codec::Num(SignKey::kServicePass),
    codec::Num(SignKey::kOperation), codec::Num(SignKey::kSyncValue),   codec::Num(PermKey::kUin),
};

constexpr codec::Field kReply[] = {
    codec::Num(SignKey::kSubCmd),
    codec::Num(CmdKey::kResult),
    codec::Num(PermKey::kUin),
    codec::Num(SignKey::kSyncValue),
};

}  // namespace

HRESULT CSkribSyncSignCodec::Create(ICmdCodec** out) {
  if (!out) return E_POINTER;
  ComPtr<CSkribSyncSignCodec> codec = com::Make<CSkribSyncSignCodec>();
  *out = codec.Detach();
  return *out ? S_OK : E_FAIL;
}

void CSkribSyncSignCodec::SetCodeStruct() { Code(kRequest); }

void CSkribSyncSignCodec::SetDecodeStruct(IMVData*) { Decode(kReply); }
