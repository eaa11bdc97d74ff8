#pragma once
// Events between components, written once:
//
//   class CPraiseMarks final : public Service<IPraiseMarks, ISkribMsgMgrEvt> {
//     HRESULT OnDeleteMsg(BOOL confirmed, IMVArray* ids) override;   // the listener's own operation
//     Subscription deletions_ = Listen<ISkribMsgMgrEvt>(this);       // listed while the owner lives
//   };
//   Fire(&IPraiseEvt::OnMarked, id);                                  // every listener of IPraiseEvt
//
// A firing works on a snapshot that holds each listener, so a listener may stop
// listening, or release its sender, while it is called.

#include <utility>

#include "core/api/core.h"

/// One object listed under one listener interface, for as long as the
/// subscription lives or until End, also after the plug-in has stopped. What the
/// host lists is a small stand-in that answers for the object while it is
/// subscribed and holds no reference on it, so that the owner can keep the
/// subscription as a member and still go away: the subscription ends with it.
class Subscription {
 public:
  Subscription() = default;
  /// Lists `object` (with `filter` and `param`, see IMVCore) under `listener`.
  Subscription(REFIID listener, IUnknown* object, REFGUID filter = GUID_NULL, DWORD_PTR param = 0);
  Subscription(Subscription&& o) noexcept;
  Subscription& operator=(Subscription&& o) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription();

  /// Unlists the object; later calls do nothing.
  void End();
  /// True while the object is listed.
  explicit operator bool() const { return proxy_ != nullptr; }

 private:
  GUID listener_{};
  ComPtr<IUnknown> proxy_;  // what the host lists
  ComPtr<IMVCore> core_;    // the core it is listed with
};

/// Lists `owner`, which implements Evt, as a listener of Evt for the owner's lifetime.
template <class Evt, class Owner>
Subscription Listen(Owner* owner, REFGUID filter = GUID_NULL, DWORD_PTR param = 0) {
  Evt* listener = owner;
  return Subscription(Evt::kIid, listener, filter, param);
}

/// Calls `op` with `args` on every listener of I, in registration order. Results
/// are ignored: one failing listener does not stop the others.
template <class I, class R, class... Params, class... Args>
void Fire(R (I::*op)(Params...), const Args&... args) {
  for (const ComPtr<I>& listener : CollectExtensions<I>()) ((*listener).*op)(args...);
}

/// As Fire, naming the event for the host's trace.
template <class I, class R, class... Params, class... Args>
void FireNamed(LPCWSTR event, R (I::*op)(Params...), const Args&... args) {
  for (const ComPtr<I>& listener : CollectExtensions<I>(event)) ((*listener).*op)(args...);
}
