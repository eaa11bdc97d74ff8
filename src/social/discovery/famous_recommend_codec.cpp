/*
 * Writes the request for one class and range of the famous-account directory and reads the names
 * in the reply. One field table serves each direction; the reply's body is read only after a
 * header with result 0, so a refusal leaves the manager with the header's fields alone.
 */
#include "social/discovery/famous_recommend_codec.h"

#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_reply_head.h"
#include "social/api/famous_recommend_mgr.h"

namespace Famous {

namespace {

using codec::Field;
using codec::Head;
using codec::Num;

// The manager fills these two fields through its own keys of the same text, so the spellings must
// change together.
inline constexpr Key<WORD> kSubClassId{u"wSubClassID"};
inline constexpr Key<WORD> kReserve{u"wReserve"};

constexpr Field kRequest[] = {
    Num(CmdKey::kSubCmd),     Num(CmdKey::kSubCmdVer), Num(CmdKey::kFrom), codec::BufHeld(CmdKey::kReserve.name),
    Num(FamousKey::kClassId), Num(kSubClassId),        Num(kReserve),      Num(FamousKey::kStartIndex),
    Num(FamousKey::kNum),
};
constexpr Field kReplyBody[] = {
    Num(FamousKey::kClassId),
    Num(kSubClassId),
    Num(kReserve),
    Num(FamousKey::kNextIndex),
    codec::Str(FamousKey::kName, Head::kByte),
    Num(FamousKey::kNum),
    codec::Lines(FamousKey::kAccountNames.name),
};

}  // namespace

HRESULT CFamousRecommendCodec::Create(ICmdCodec** out) { return SKNetwork::MakeCodec<CFamousRecommendCodec>(out); }

void CFamousRecommendCodec::SetCodeStruct() {
  EnableUnicodeString(TRUE);
  Code(kRequest);
}

void CFamousRecommendCodec::SetDecodeStruct(IMVData*) {
  EnableUnicodeString(TRUE);
  if (Decode(kSubCmdReplyHead) && Decoded(CmdKey::kResult, kResultMissing) == 0) Decode(kReplyBody);
}

}  // namespace Famous
