#pragma once
// Moves one window at a time vertically in steps while its opacity changes, on a
// 10 ms timer: the remind tip slides in and fades in, and slides down while it fades
// out. Starting a run stops the one before. UI thread only.

#include <functional>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"
#include "platform/taskline/callback_sink.h"

namespace host {

class CWndSlideAnimator {
 public:
  /// Told (window, event, step): event 1 at step 0, 2 at step n, 0 at the others.
  using Listener = std::function<void(ILWWindow* window, int event, int step)>;
  static constexpr int kStarted = 1, kStep = 0, kEnded = 2;

  static CWndSlideAnimator& GetInstance();

  /// `steps` at least 2. The window is placed at `from` with opacity `alpha_from` at once.
  HRESULT Start(ILWWindow* window, const RECT& from, const RECT& to, int alpha_from, int alpha_to, int steps,
                Listener listener);
  /// Ends the run and lets go of its window and listener.
  HRESULT Stop();
  /// Stop, when the run moves `window`.
  void StopFor(ILWWindow* window);

 private:
  CWndSlideAnimator() = default;
  void OnTick();

  ComPtr<ILWWindow> window_;
  Listener listener_;
  RECT from_{}, to_{};
  int alpha_ = 0, alpha_to_ = 0, steps_ = 0, dy_ = 0, da_ = 0, step_ = -1;
  MVTimer::CallbackSink timer_{[this](DWORD) { OnTick(); }};
};

}  // namespace host
