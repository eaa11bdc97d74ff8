#pragma once
// The host's counts of the user's own lists (blocked users, favourite messages,
// collected topics). A refresh asks the server for one count; its answer is kept in
// the settings and told to the listeners of ISkribUserInfoEvt by the matching count
// notification. UI thread.

#include "platform/services/host_counts_service.h"

namespace zimo {

class CHostCore;
class ExtensionRegistry;

/// The counts kinds of the host's counts request (a u8 on the wire).
inline constexpr BYTE kCountBlocked = 1;
inline constexpr BYTE kCountFavorMsgs = 2;
inline constexpr BYTE kCountFavorTopics = 3;

/// Fresh counts are asked of the server through the core's command channel.
ComPtr<IHostCountsService> MakeHostCounts(CHostCore* core, ExtensionRegistry* listeners);

}  // namespace zimo
