#pragma once
// The host's global hot keys by name. The stand-in keeps what was registered and
// logs it; it binds no key of the desktop.

#include "platform/com/com_ptr.h"
#include "platform/services/hot_key_service.h"

namespace zimo {

class ExtensionRegistry;

/// Tells `listeners` (may be null) of every new registration.
ComPtr<IHostHotKeyService> MakeHotKeyService(const ExtensionRegistry* listeners);

}  // namespace zimo
