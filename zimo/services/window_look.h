#pragma once
// The host's window effects (IHostWindowEffects) and look (IHostAppearance), kept
// with the host's options; a change of look is told to the IHostAppearanceEvt listeners.

#include "platform/com/com_ptr.h"
#include "platform/services/host_appearance.h"
#include "platform/services/host_value_service.h"
#include "platform/services/window_effects.h"

namespace zimo {

class ExtensionRegistry;

ComPtr<IHostWindowEffects> MakeWindowEffects(ComPtr<IHostValueService> options);
/// `listeners` outlives the service: the core holds both.
ComPtr<IHostAppearance> MakeAppearance(ComPtr<IHostValueService> options, ExtensionRegistry* listeners);

}  // namespace zimo
