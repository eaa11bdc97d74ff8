/*
 * Turns two callables into COM callbacks by way of one reference-counted object, whose address is
 * the key under which the timer functions file what is set. Setting and erasing pass straight
 * through with that object. An armed timer's reference can keep it alive, so Reset first erases
 * and then empties the handlers.
 */
#include "platform/taskline/callback_sink.h"

#include "platform/com/object.h"

namespace MVTimer {
namespace detail {

class SinkObject final : public com::Object<IMVTimerCallback, IMVAsyncCallback> {
 public:
  SinkObject(CallbackSink::Handler on_timer, CallbackSink::Handler on_async)
      : on_timer_(std::move(on_timer)), on_async_(std::move(on_async)) {}

  HRESULT OnTimer(DWORD id) override {
    // A copy, so that the handler may reset its own sink.
    if (auto handler = on_timer_) {
      handler(id);
      return S_OK;
    }
    return E_UNEXPECTED;
  }
  HRESULT OnAsyncCallback(DWORD id) override {
    if (auto handler = on_async_) {
      handler(id);
      return S_OK;
    }
    // An empty handler ends here: after Detach, or when the sink was built without one for
    // deferred calls.
    return E_UNEXPECTED;
  }

  void Detach() {
    on_timer_ = nullptr;
    on_async_ = nullptr;
  }

 private:
  CallbackSink::Handler on_timer_;
  CallbackSink::Handler on_async_;
};

}  // namespace detail

CallbackSink::CallbackSink(Handler on_timer, Handler on_async)
    : object_(com::Make<detail::SinkObject>(std::move(on_timer), std::move(on_async))) {}

CallbackSink::~CallbackSink() { Reset(); }

HRESULT CallbackSink::SetTimeout(DWORD ms, DWORD id) { return MVTimer::SetTimeout(ms, timer(), id); }
HRESULT CallbackSink::SetInterval(DWORD ms, DWORD id) { return MVTimer::SetInterval(ms, timer(), id); }
HRESULT CallbackSink::Erase(DWORD id) { return MVTimer::EraseTimerCallback(timer(), id); }
HRESULT CallbackSink::Post(DWORD id) { return MVTimer::SetAsyncCallback(async(), id); }
HRESULT CallbackSink::ErasePosted(DWORD id) { return MVTimer::EraseAsyncCallback(async(), id); }

void CallbackSink::Reset() {
  MVTimer::EraseTimerCallback(timer(), 0);
  MVTimer::EraseAsyncCallback(async(), 0);
  // Code that kept the interface from timer() or async() may still call it; without handlers such
  // a call returns E_UNEXPECTED.
  object_->Detach();
}

IMVTimerCallback* CallbackSink::timer() const { return object_.get(); }
IMVAsyncCallback* CallbackSink::async() const { return object_.get(); }

}  // namespace MVTimer
