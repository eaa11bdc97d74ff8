#pragma once
// The host's chats: one session per contact, kept while its window is open. The
// service keeps the sessions and their windows' kinds; the main panel's chat
// windows show them, so a session opened by code opens its window and one closed
// by code closes it.

#include <functional>

#include "zimo/core/host_core.h"

namespace zimo {

/// Registers the session and window services and the session key class.
void InstallChatSessions(CHostCore& core);

/// Ties the sessions to the windows that show them: `open` makes or raises the
/// window of a session that code opens, `close` takes away the window of a session
/// that code closes. Empty functions untie them (the panel closed).
void SetChatWindows(IMVCore* core, std::function<void(DWORD uin)> open, std::function<void(DWORD uin)> close);
/// Ends the session of a window the user closed.
void EndChatSession(IMVCore* core, DWORD uin);

}  // namespace zimo
