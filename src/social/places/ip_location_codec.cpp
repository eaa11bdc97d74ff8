#include "social/places/ip_location_codec.h"

#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_reply_head.h"
#include "social/api/ip_location_mgr.h"

namespace IpLocation {

namespace {

constexpr DWORD kTailBytes = 64;

constexpr codec::Field kRequestHead[] = {
    codec::Num(CmdKey::kSubCmd),
    codec::Num(CmdKey::kSubCmdVer),
    codec::BufHeld(CmdKey::kReserve.name),
    codec::Num(CmdKey::kFrom),
};
constexpr codec::Field kReply[] = {
    codec::Num(IpLocationKey::kIp),
    codec::Num(IpLocationKey::kCountry),
    codec::Num(IpLocationKey::kProvince),
    codec::Num(IpLocationKey::kCity),
    codec::Zeros(kTailBytes),
};

}  // namespace

HRESULT CIPToCountryCodec::Create(ICmdCodec** out) { return SKNetwork::MakeCodec<CIPToCountryCodec>(out); }

void CIPToCountryCodec::SetCodeStruct() {
  EnableUnicodeString(TRUE);
  if (!Code(kRequestHead) || CodeRecord()->Value(CmdKey::kSubCmd) != kSubCmdLocation) return;
  Pack().AddDWord(CodeRecord()->Value(kAddress), PackOrder::kMemory);
  Pack().AddBuf(MVBuffer(kTailBytes, 0));
}

void CIPToCountryCodec::SetDecodeStruct(IMVData*) {
  EnableUnicodeString(TRUE);
  if (!Decode(kSubCmdReplyHead)) return;
  if (Decoded(CmdKey::kSubCmd) == kSubCmdLocation && Decoded(CmdKey::kResult, kResultMissing) == 0) Decode(kReply);
}

}  // namespace IpLocation
