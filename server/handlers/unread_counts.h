#pragma once
// What waits unread for each user, pushed to the user's connections as it grows: new messages of the users one
// follows (kind 5), messages that mention one (kind 6) and private messages received (kind 7). Asking for the
// home or received private list sets its count back to 0; the mentions wait until the host reports them read with
// 0x0F10/0x0013 (the @me list also loads while its page waits hidden). The host asks for counts with 0x0F10/0x0011.
//
//   push 0x0C03  u16 count, then per kind: u16 kind, u32 count

#include <cstdint>

namespace server {

class CommandServer;
class Database;

inline constexpr uint16_t kPushUnreadCounts = 0x0C03;

/// Watches the requests of `commands` and pushes the counts that a publish changed, and its reminder.
void InstallUnreadCountPushes(CommandServer& commands, Database& db);

}  // namespace server
