#pragma once
// Makers of the framework's kinds, for the factory.

#include "platform/com/com_ptr.h"

namespace lw {

ComPtr<IUnknown> MakeNode();
ComPtr<IUnknown> MakeWindow();
ComPtr<IUnknown> MakePanel();
ComPtr<IUnknown> MakeScrollView();
ComPtr<IUnknown> MakeStatic();
ComPtr<IUnknown> MakeImageStatic();
ComPtr<IUnknown> MakeButton();
ComPtr<IUnknown> MakeCheckButton();
ComPtr<IUnknown> MakeEdit();

}  // namespace lw
