#pragma once
// The host's buddy list as plug-ins reach it: adding a user and opening a contact's chat.

namespace zimo {

class CHostCore;

void InstallBuddyServices(CHostCore& core);

}  // namespace zimo
