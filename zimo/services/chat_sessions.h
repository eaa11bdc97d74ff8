#pragma once
// The host's chats: one session per contact, kept while its window is open. The
// stand-in keeps the sessions and their windows' kinds; it draws no chat window.

#include "zimo/core/host_core.h"

namespace zimo {

/// Registers the session and window services and the session key class.
void InstallChatSessions(CHostCore& core);

}  // namespace zimo
