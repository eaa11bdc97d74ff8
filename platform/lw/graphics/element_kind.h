#pragma once
// The base of drawing objects that are elements too, so that a layout can hold
// them as parentless nodes found by name.

#include "platform/lw/api/forward.h"
#include "platform/lw/core/kind.h"

namespace lw {

/// A drawing object with an element of its own: the element operations go to the node.
template <class I>
using ElementKind = Kind<I, ForwardElement>;

}  // namespace lw
