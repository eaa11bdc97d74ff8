#pragma once
// The host's forced exit. The request only ends the host after the caller has
// returned: the shut-down runs from the main loop, as when the window closes.

#include <functional>

#include "platform/com/com_ptr.h"
#include "platform/services/exit_service.h"

namespace zimo {

/// `end` runs once with the code of the first request, from the main loop.
ComPtr<IHostExitService> MakeExitService(std::function<void(DWORD code)> end);

}  // namespace zimo
