#pragma once
// A framework kind with an interface of its own (ILWButton, ILWPanel ...): the
// node answers the element, frame and control operations of that interface too,
// through the same forwarding as the wrappers use. `Fwd` names the level that
// is forwarded: drawing objects that are elements only take ForwardElement.

#include "platform/lw/api/factory.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/core/node.h"

namespace lw {

template <class I, template <class, class> class Fwd = ForwardControl>
class Kind : public Node, public Fwd<I, ILWControl> {
 public:
  Kind() { this->fwd_ = static_cast<ILWControl*>(static_cast<Node*>(this)); }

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
