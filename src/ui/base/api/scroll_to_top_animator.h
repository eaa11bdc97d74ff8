#pragma once
// Scrolls one scroll view smoothly back to its top: a jump to at most 300 pixels
// from the top, then 20 pixels every 10 ms. One view at a time; starting another
// finishes the running one at once. When an animation ends the view raises its
// control event 0 without a record. UI thread only.

#include "platform/com/com_ptr.h"
#include "platform/lw/api/scroll.h"
#include "platform/taskline/callback_sink.h"

class ScrollToTopAnimator {
 public:
  /// The one animator of the process, made on the first call.
  static ScrollToTopAnimator& GetInstance();

  /// A null view does nothing.
  void Start(ILWScrollView* view);
  bool IsRunning() const { return running_; }

  ScrollToTopAnimator();
  ~ScrollToTopAnimator();
  ScrollToTopAnimator(const ScrollToTopAnimator&) = delete;
  ScrollToTopAnimator& operator=(const ScrollToTopAnimator&) = delete;

 private:
  void OnTimer(DWORD id);
  HRESULT OnViewDestroyed(ILWElement* element);
  void Stop();
  void DropView();

  ComPtr<ILWScrollView> view_;
  bool running_ = false;
  ComPtr<ILWDestroyListener> destroy_sink_;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};
