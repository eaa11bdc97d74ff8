#pragma once
// The host's counts of what waits unread for the user (new home messages,
// mentions ...) and its timing values, by kind. The servers push new counts; the
// listeners of ISkribCountNotifyEvt hear each push and each changed timing value. UI thread.
//
//   kPushUnreadCounts  u16 count, then per kind: u16 kind, u32 count

#include <cstdint>

#include "platform/services/cs_frame.h"
#include "platform/services/main_panel_counters.h"

namespace zimo {

class CHostCore;
class ExtensionRegistry;

inline constexpr std::uint16_t kPushUnreadCounts = 0x0C03;

/// Changed values are told to the listeners of ISkribCountNotifyEvt as elapses.
/// Fresh counts are asked of the server through the core's command channel.
ComPtr<IHostMainPanelService> MakeUnreadCounts(CHostCore* core, ExtensionRegistry* listeners);
/// Asks the server for the counts it keeps for the account (what waited unread when the host last stopped, say)
/// and tells the listeners of ISkribCountNotifyEvt as a push would. False when it cannot be asked.
bool FetchKeptCounts(IHostMainPanelService* counts, ExtensionRegistry* listeners);
/// Takes a push of new counts; a body that does not read is dropped with a log line.
void OnUnreadCountsPush(IHostMainPanelService* counts, ExtensionRegistry* listeners, const cs::Frame& push);

}  // namespace zimo
