#pragma once
// The host's picture viewer service: one window at a time, made through the core's
// framework classes, so that the service itself needs no windows.

#include "platform/com/com_ptr.h"
#include "platform/services/picture_viewer.h"

namespace zimo {

class CHostCore;

void InstallPictureViewer(CHostCore& core);

}  // namespace zimo
