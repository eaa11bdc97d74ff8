#pragma once
// The host's advertisement frame, as the plug-in makes it by IHostAdFrame's id. The
// stand-in has one advertisement of its own, shown only when the host was started
// with it switched on (--stand-in-ad on); otherwise every frame tells its
// listeners at once that there is none, so that the server's content shows.

#include "platform/services/mv_core.h"
#include "zimo/core/host_core.h"

namespace zimo {

class ExtensionRegistry;

/// Registers the frame's class with `core`; `listeners` outlive the frames.
void InstallAdFrame(CHostCore& core, ExtensionRegistry* listeners, bool show_ad);

}  // namespace zimo
