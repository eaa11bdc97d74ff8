#pragma once
// The window of the host's picture viewer.

#include "platform/com/com_ptr.h"
#include "platform/services/picture_viewer.h"

struct IMVCore;

namespace zimo {

/// `core` is where the viewer finds the plug-in's source of the pictures around a message.
ComPtr<IHostPictureViewerWindow> MakePictureViewerWindow(IMVCore* core);

}  // namespace zimo
