/*
 * Start places the window and arms a repeating timer; OnTick then shifts the window, changes its
 * opacity and tells the listener until the step count runs out, when it calls Stop. The state of
 * the run sits in one shared instance, so only one window can be moving.
 */
#include "host/remind/slide_animator.h"

#include <algorithm>

namespace host {

namespace {

constexpr DWORD kTimer = 314;
constexpr DWORD kTickMs = 10;

}  // namespace

CWndSlideAnimator& CWndSlideAnimator::GetInstance() {
  // Goes with the library: a host unloads the plug-in at its stop.
  static CWndSlideAnimator animator;
  return animator;
}

HRESULT CWndSlideAnimator::Start(ILWWindow* window, const RECT& from, const RECT& to, int alpha_from, int alpha_to,
                                 int steps, Listener listener) {
  // Comes before the argument check, so a refused Start also ends the run in progress.
  Stop();
  if (!window || steps < 2) return E_INVALIDARG;
  window_ = window;
  listener_ = std::move(listener);
  from_ = from;
  to_ = to;
  alpha_ = alpha_from;
  alpha_to_ = alpha_to;
  steps_ = steps;
  dy_ = (to.top - from.top) / (steps - 1);
  da_ = (alpha_to - alpha_from) / (steps - 1);
  step_ = -1;
  window_->MoveWindow(from);
  if (auto side = QueryAs<ILWWindowSideB>(window_.get()))
    side->SetWindowAlpha(static_cast<BYTE>(std::clamp(alpha_from, 0, 255)));
  return timer_.SetInterval(kTickMs, kTimer);
}

HRESULT CWndSlideAnimator::Stop() {
  const HRESULT hr = timer_.Erase(kTimer);
  window_.Reset();
  listener_ = {};
  return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

void CWndSlideAnimator::StopFor(ILWWindow* window) {
  if (window && window_.get() == window) Stop();
}

void CWndSlideAnimator::OnTick() {
  const int k = step_++;
  if (k > steps_ || !window_) {
    Stop();
    return;
  }
  // Local copies keep both alive through the tick: the listener may call Stop or Start, which
  // replace the members.
  ComPtr<ILWWindow> window = window_;
  Listener listener = listener_;
  RECT now{};
  window->GetWindowRect(&now);
  // Only the height comes from the target; left and right are read afresh, so a sideways move
  // during the run is kept.
  const LONG height = to_.bottom - to_.top;
  const LONG top = now.top + dy_;
  window->MoveWindow(RECT{now.left, top, now.right, top + height});
  alpha_ = std::clamp(alpha_ + da_, 0, 255);
  // Holds the opacity at its target: 0 to 200 in 9 steps adds 25 a tick, and the ninth tick's 225
  // becomes 200.
  alpha_ = da_ >= 0 ? std::min(alpha_, alpha_to_) : std::max(alpha_, alpha_to_);
  if (auto side = QueryAs<ILWWindowSideB>(window.get())) side->SetWindowAlpha(static_cast<BYTE>(alpha_));
  // The step told is the count after this tick: a run of n steps moves n + 2 times.
  const int step = step_;
  if (listener) listener(window.get(), step == 0 ? kStarted : step == steps_ ? kEnded : kStep, step);
}

}  // namespace host
