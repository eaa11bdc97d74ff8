#pragma once
// A member that gives its owner timers and deferred calls without writing a COM
// class: the handlers are callables, and the sink's end erases everything it set.
//
//   MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
//   timer_.SetTimeout(200, kLayoutTimer);

#include <functional>

#include "platform/com/com_ptr.h"
#include "platform/corekit/export.h"
#include "platform/taskline/mv_timer.h"

namespace MVTimer {

namespace detail {
class SinkObject;
}

class COREKIT_EXPORT CallbackSink {
 public:
  using Handler = std::function<void(DWORD id)>;

  explicit CallbackSink(Handler on_timer, Handler on_async = {});
  ~CallbackSink();
  CallbackSink(const CallbackSink&) = delete;
  CallbackSink& operator=(const CallbackSink&) = delete;

  HRESULT SetTimeout(DWORD ms, DWORD id);
  HRESULT SetInterval(DWORD ms, DWORD id);
  /// id 0 erases every timer of this sink.
  HRESULT Erase(DWORD id = 0);
  /// See MVTimer::SetAsyncCallback: E_FAIL when no loop runs.
  HRESULT Post(DWORD id);
  HRESULT ErasePosted(DWORD id = 0);

  /// Erases everything and detaches the handlers, so that late calls reach nothing.
  void Reset();

  /// The sink objects, for code that takes the interfaces.
  IMVTimerCallback* timer() const;
  IMVAsyncCallback* async() const;

 private:
  ComPtr<detail::SinkObject> object_;
};

}  // namespace MVTimer
