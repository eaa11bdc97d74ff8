#pragma once
// Small counted listener objects that pass each call to a function of their
// owner until the owner lets go of them (Reset). A call after Reset answers
// E_UNEXPECTED and reaches nothing. Each call runs on a copy of the function,
// so a handler may reset or free its own relay.

#include <functional>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/element.h"
#include "platform/lw/api/export.h"
#include "platform/lw/api/listeners.h"

namespace lw {

class FrameRelay;
class ControlEventRelay;
class DestroyRelay;

using FrameRelayFn = std::function<HRESULT(ILWElement*, LWEvent*, BOOL*, LRESULT*)>;
using ControlEventRelayFn = std::function<HRESULT(DWORD, ILWElement*, IMVData*)>;
using DestroyRelayFn = std::function<HRESULT(ILWElement*)>;
using AnimationRelayFn = std::function<HRESULT(IUnknown* animation, DWORD state)>;

LW_EXPORT ComPtr<ILWFrameListener> MakeFrameRelay(FrameRelayFn fn);
LW_EXPORT ComPtr<ILWControlEventListener> MakeControlEventRelay(ControlEventRelayFn fn);
LW_EXPORT ComPtr<ILWDestroyListener> MakeDestroyRelay(DestroyRelayFn fn);
LW_EXPORT ComPtr<ILWAnimationSink> MakeAnimationRelay(AnimationRelayFn fn);
/// Cuts a relay made above off its function.
LW_EXPORT void ResetRelay(IUnknown* relay);

}  // namespace lw
