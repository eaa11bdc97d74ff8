#pragma once
// The host's road to message contents: it fetches contents for the plug-in's pump
// while the servers want it, and refreshes messages that are held already, telling
// the plug-in which messages' counts came back.

namespace zimo {

class CHostCore;

void InstallMsgDataFetchService(CHostCore& core);

}  // namespace zimo
