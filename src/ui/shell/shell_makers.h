#pragma once
// Makers of the shell's controls that its frames hold.

#include "platform/com/com_ptr.h"
#include "ui/shell/api/banner.h"

namespace shell {

ComPtr<ISkribBannerCtrl> MakeBanner();

}  // namespace shell
