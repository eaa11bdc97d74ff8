#pragma once
// Member delegates: a slot of a sink object binds one of its operations to a
// member function of the sink's owner. Replacing a delegate frees the old one;
// an empty slot calls nothing, and the sink answers E_NOTIMPL for it.

#include <memory>
#include <utility>

namespace lw {

template <class R, class... A>
class MemberDelegate {
 public:
  virtual ~MemberDelegate() = default;
  virtual R Invoke(A... args) = 0;
};

template <class Owner, class R, class... A>
class BoundMemberDelegate final : public MemberDelegate<R, A...> {
 public:
  using Method = R (Owner::*)(A...);
  BoundMemberDelegate(Owner* owner, Method method) : owner_(owner), method_(method) {}
  R Invoke(A... args) override { return (owner_->*method_)(std::forward<A>(args)...); }

 private:
  Owner* owner_;
  Method method_;
};

template <class R, class... A>
using DelegateSlot = std::unique_ptr<MemberDelegate<R, A...>>;

/// Binds `method` on `owner` into `slot`; the delegate the slot held before is freed after.
template <class Owner, class R, class... A>
void BindMemberDelegate(DelegateSlot<R, A...>& slot, Owner* owner, R (Owner::*method)(A...)) {
  DelegateSlot<R, A...> old = std::move(slot);
  slot = std::make_unique<BoundMemberDelegate<Owner, R, A...>>(owner, method);
}

template <class R, class... A>
void DeleteMemberDelegate(DelegateSlot<R, A...>& slot) {
  slot.reset();
}

/// Empties every slot of a run.
template <class... Slots>
void DeleteMemberDelegates(Slots&... slots) {
  (slots.reset(), ...);
}

/// Calls the slot's delegate; `empty` when nothing is bound.
template <class R, class... A, class... Args>
R InvokeSlot(const DelegateSlot<R, A...>& slot, R empty, Args&&... args) {
  return slot ? slot->Invoke(std::forward<Args>(args)...) : empty;
}

}  // namespace lw
