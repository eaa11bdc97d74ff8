#pragma once
// The roaming options that the plug-in owns, by number, and their reading and writing
// through the host's option service. UI thread.

#include "platform/com/types.h"

namespace AdvConfig::EntryId {

inline constexpr WORD ShowSkribPanel = 66;    // the microblog panel is shown
inline constexpr WORD RemindAtMeMsg = 81;     // remind of messages that mention the user
inline constexpr WORD RemindPrivateMsg = 82;  // remind of private messages
inline constexpr WORD SkipSkribChatTip = 88;  // no confirmation before a chat with a non-friend
inline constexpr WORD RemindMeMsgType = 520;  // the kind of message reminder, 0 to 3

}  // namespace AdvConfig::EntryId

/// The option's value; `fallback` when the service or the value is missing.
DWORD GetRoamingValue(WORD id, DWORD fallback);
/// Stores the option; nothing without the service.
void SetRoamingValue(WORD id, DWORD value);
