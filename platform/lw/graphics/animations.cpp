// Move and size animations, stepped by the framework's timers.

#include "platform/lw/api/animation.h"
#include "platform/lw/rich/registrar.h"
#include "platform/taskline/mv_timer.h"

namespace lw {
namespace {

constexpr DWORD kStepTimer = 1;

/// The stepping shared by both kinds; `Apply(t)` places the frame at t in [0, 1].
template <class I>
class Stepper : public com::Object<I, IMVTimerCallback> {
 public:
  HRESULT SetTarget(ILWFrame* frame) override {
    Stop();
    frame_ = frame;
    return S_OK;
  }
  HRESULT SetTiming(DWORD ms, DWORD steps) override {
    if (steps == 0) return E_INVALIDARG;
    ms_ = ms;
    steps_ = steps;
    return S_OK;
  }
  HRESULT SetSink(ILWAnimationSink* sink) override {
    sink_ = sink;
    return S_OK;
  }
  HRESULT Start() override {
    if (!frame_) return E_UNEXPECTED;
    MVTimer::EraseTimerCallback(this, 0);
    step_ = 0;
    Apply(0.0);
    running_ = true;
    Tell(kAnimationRunning);
    if (running_) MVTimer::SetInterval(std::max<DWORD>(1, ms_ / steps_), this, kStepTimer);
    return S_OK;
  }
  HRESULT Stop() override {
    if (!running_) return S_FALSE;
    running_ = false;
    MVTimer::EraseTimerCallback(this, 0);
    Tell(kAnimationStopped);
    return S_OK;
  }
  HRESULT IsRunning(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = running_;
    return S_OK;
  }
  HRESULT OnTimer(DWORD) override {
    if (!running_) return S_OK;
    ComPtr<IUnknown> hold(this->Identity());
    ++step_;
    Apply(static_cast<double>(step_) / steps_);
    if (step_ >= steps_) {
      running_ = false;
      MVTimer::EraseTimerCallback(this, 0);
      Tell(kAnimationEnded);
    }
    return S_OK;
  }

 protected:
  virtual void Apply(double t) = 0;
  static LONG Mix(LONG a, LONG b, double t) { return a + static_cast<LONG>((b - a) * t + (b > a ? 0.5 : -0.5)); }

  ComPtr<ILWFrame> frame_;

 private:
  void Tell(DWORD state) {
    if (ComPtr<ILWAnimationSink> sink = sink_) sink->OnAnimationState(this->Identity(), state);
  }

  ComPtr<ILWAnimationSink> sink_;
  DWORD ms_ = 200, steps_ = 8, step_ = 0;
  bool running_ = false;
};

class MoveAnimation final : public Stepper<ILWMoveAnimation> {
 public:
  HRESULT SetFromTo(const RECT& from, const RECT& to) override {
    from_ = from;
    to_ = to;
    return S_OK;
  }

 protected:
  void Apply(double t) override {
    if (!frame_) return;
    const RECT r = t >= 1.0 ? to_
                            : RECT{Mix(from_.left, to_.left, t), Mix(from_.top, to_.top, t),
                                   Mix(from_.right, to_.right, t), Mix(from_.bottom, to_.bottom, t)};
    frame_->SetWindowPos(r.left, r.top, r.right, r.bottom);
  }

 private:
  RECT from_{}, to_{};
};

class SizeAnimation final : public Stepper<ILWSizeAnimation> {
 public:
  HRESULT SetFromTo(SIZE from, SIZE to) override {
    from_ = from;
    to_ = to;
    return S_OK;
  }

 protected:
  void Apply(double t) override {
    if (!frame_) return;
    const SIZE s = t >= 1.0 ? to_ : SIZE{Mix(from_.cx, to_.cx, t), Mix(from_.cy, to_.cy, t)};
    frame_->SetSize(s.cx, s.cy);
  }

 private:
  SIZE from_{}, to_{};
};

const KindRegistrar kMove{ILWMoveAnimation::kIid, u"", [] {
                            return ComPtr<IUnknown>(static_cast<ILWMoveAnimation*>(com::Make<MoveAnimation>().get()));
                          }};
const KindRegistrar kSize{ILWSizeAnimation::kIid, u"", [] {
                            return ComPtr<IUnknown>(static_cast<ILWSizeAnimation*>(com::Make<SizeAnimation>().get()));
                          }};

}  // namespace
}  // namespace lw
