#pragma once
// Puts the command channel into a host core: the service, which exits after all
// others, and the big-data class on its connection.

#include <string_view>

#include "zimo/core/host_core.h"
#include "zimo/services/cs_cmd_channel.h"

namespace zimo {

/// Reads "host:port" (a port of 1 to 65535) into `options`; false leaves them untouched.
bool ParseServerAddress(std::string_view text, CsLinkOptions* options);

/// Registers the channel with `core` and returns it, e.g. to set its push handler.
/// It connects on its first look-up.
ComPtr<CCsCmdChannel> InstallCsChannel(CHostCore& core, CsLinkOptions options);

}  // namespace zimo
