#pragma once
// The codec of the follow-group sub-commands, which the timeline of groups shares.

#include "core/api/export.h"
#include "platform/corekit/codec/cmd_codec.h"

namespace ContactFolder {

inline constexpr WORD kCsCmdGroups = 0x162;
inline constexpr WORD kSubAddGroup = 0xf7a8;
inline constexpr WORD kSubDeleteGroup = 0xf7a9;
inline constexpr WORD kSubMoveFriends = 0xf7aa;
inline constexpr WORD kSubRenameGroup = 0xf7ab;
inline constexpr WORD kSubGroupList = 0xf7ac;
/// Sent with the microblog command.
inline constexpr WORD kSubGroupTimeline = 0xf7ae;
inline constexpr WORD kSubGroupFriends = 0xf7b2;

/// A new codec with one reference; E_FAIL (null out) when it cannot be made.
SKRIB_EXPORT HRESULT CreateContactFolderCodec(ICmdCodec** out);

}  // namespace ContactFolder
