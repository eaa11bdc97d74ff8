#pragma once
// The base of drawing objects that are elements too, so that a layout can hold
// them as parentless nodes found by name.

#include "platform/lw/api/forward.h"
#include "platform/lw/core/node.h"

namespace lw {

/// A drawing object with an element of its own: the element operations go to the node.
template <class I>
class ElementKind : public Node, public ForwardElement<I, ILWControl> {
 public:
  ElementKind() { this->fwd_ = static_cast<ILWControl*>(static_cast<Node*>(this)); }
  HRESULT QueryInterface(REFIID iid, void** out) override { return Node::QueryInterface(iid, out); }
  ULONG AddRef() override { return Node::AddRef(); }
  ULONG Release() override { return Node::Release(); }

 protected:
  bool QueryExtra(REFIID iid, void** out) override {
    if (com::MatchesChain<I>(iid)) {
      *out = static_cast<I*>(this);
      return true;
    }
    return Node::QueryExtra(iid, out);
  }
};

}  // namespace lw
