#pragma once
// The host's screen capture, which asks through a window of its own.

#include "platform/com/com_ptr.h"

namespace zimo {

ComPtr<IUnknown> MakeScreenCapture();

}  // namespace zimo
