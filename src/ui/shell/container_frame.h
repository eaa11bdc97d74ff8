#pragma once
// Makers of the frames of the microblog tab, for the frame manager and the container.

#include "platform/com/com_ptr.h"
#include "ui/shell/api/frames.h"

namespace shell {

ComPtr<ISkribContainerFrame> MakeContainerFrame();
ComPtr<ISkribFrame> MakeMainFrame();
ComPtr<ISkribFrame> MakeSafeFrame();
ComPtr<ISkribFrame> MakeLoadingFrame();

}  // namespace shell
