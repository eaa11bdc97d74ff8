#pragma once
// The head that the replies of several sub-commands start with: the sub-command,
// its version, "cFrom", seven reserved bytes and "cResult".

#include "net/api/request_keys.h"
#include "platform/corekit/codec/codec_field.h"

inline constexpr std::size_t kSubCmdReplyReserveBytes = 7;
inline constexpr codec::Field kSubCmdReplyHead[] = {
    codec::Num(CmdKey::kSubCmd), codec::Num(CmdKey::kSubCmdVer),
    codec::Num(CmdKey::kFrom),   codec::BufFixed(CmdKey::kReserve.name, kSubCmdReplyReserveBytes),
    codec::Num(CmdKey::kResult),
};
