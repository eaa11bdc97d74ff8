#include "social/profiles/invite_codec.h"

#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "social/api/invite_mgr.h"

namespace Invite {

namespace {

using codec::Field;
using codec::Head;
using codec::Num;

constexpr DWORD kReplyReserveBytes = 7;
constexpr BYTE kRefusedForReason = 1;

// The reserved words go out as the layout has them: twice in each recipient, four times after them.
constexpr Field kRecipient[] = {Num(InviteKey::kRecvUin), Num(InviteKey::kFlag), Num(kResv), Num(kResv)};
constexpr Field kRequest[] = {
    Num(CmdKey::kSubCmd), Num(CmdKey::kSubCmdVer),
    Num(CmdKey::kFrom),   codec::BufHeld(CmdKey::kReserve.name),
    Num(kSendUin),        codec::Records(kRecipients.name, Head::kWord, kRecipient),
    Num(kResv),           Num(kResv),
    Num(kResv),           Num(kResv),
};
constexpr Field kReplyHead[] = {
    Num(CmdKey::kSubCmd),    Num(CmdKey::kSubCmdVer),
    Num(CmdKey::kFrom),      codec::BufFixed(CmdKey::kReserve.name, kReplyReserveBytes),
    Num(InviteKey::kResult),
};
constexpr Field kReason[] = {Num(InviteKey::kReason)};

}  // namespace

HRESULT CInviteCodec::Create(ICmdCodec** out) { return SKNetwork::MakeCodec<CInviteCodec>(out); }

void CInviteCodec::SetCodeStruct() { Code(kRequest); }

void CInviteCodec::SetDecodeStruct(IMVData*) {
  if (Decode(kReplyHead) && Decoded(InviteKey::kResult, kResultMissing) == kRefusedForReason) Decode(kReason);
}

}  // namespace Invite
