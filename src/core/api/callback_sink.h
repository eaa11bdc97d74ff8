#pragma once
// Callback objects that the host calls in place of their owner, so that an owner
// never hands itself out. The owner keeps a CCallbackSinkHolder member, sets its
// handlers, and hands the sink to the host; when the owner goes (or is reached only
// through a weak reference that has gone), a late call reaches nothing and gets
// E_UNEXPECTED. A call for which no handler is set gets E_NOTIMPL.
//
//   class CFooSink final : public CallbackSink<IFooCallback> {
//    public:
//     Handler<IMVData*> on_done;
//     HRESULT OnDone(IMVData* reply) override { return Forward(on_done, reply); }
//   };
//   CCallbackSinkHolder<CFooSink> sink_;                  // in the owner
//   sink_->on_done = [this](IMVData* r) { return OnDone(r); };
//   host->Send(request, sink_.get());

#include <functional>

#include "platform/com/object.h"
#include "platform/taskline/weak_ptr.h"

template <class... I>
class CallbackSink : public com::Object<I...> {
 public:
  template <class... A>
  using Handler = std::function<HRESULT(A...)>;

  /// The owner is reached through `weak` only: calls stop once it is gone.
  template <class T>
  void BindWeak(Taskline::WeakPtr<T> weak) {
    weak_alive_ = [weak] { return weak.get() != nullptr; };
  }
  /// Cuts the sink from its owner for good.
  void Unbind() {
    bound_ = false;
    weak_alive_ = nullptr;
  }
  bool IsBound() const { return weak_alive_ ? weak_alive_() : bound_; }

 protected:
  template <class... A, class... Args>
  HRESULT Forward(const Handler<A...>& handler, Args&&... args) const {
    if (!IsBound()) return E_UNEXPECTED;
    if (!handler) return E_NOTIMPL;
    return handler(std::forward<Args>(args)...);
  }

 private:
  bool bound_ = true;
  std::function<bool()> weak_alive_;
};

/// Holds one callback object for its owner; ends it with the owner.
template <class Sink>
class CCallbackSinkHolder {
 public:
  CCallbackSinkHolder() : sink_(com::Make<Sink>()) {}
  ~CCallbackSinkHolder() { Reset(); }
  CCallbackSinkHolder(const CCallbackSinkHolder&) = delete;
  CCallbackSinkHolder& operator=(const CCallbackSinkHolder&) = delete;

  Sink* get() const { return sink_.get(); }
  Sink* operator->() const { return sink_.get(); }
  /// Cuts the sink from the owner and lets it go; the host may still hold it.
  void Reset() {
    if (sink_) sink_->Unbind();
    sink_.Reset();
  }

 private:
  ComPtr<Sink> sink_;
};
