// Move and size animations, stepped by the framework's timers.

#include "platform/lw/api/animation.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/graphics/element_kind.h"
#include "platform/lw/rich/registrar.h"
#include "platform/taskline/mv_timer.h"

namespace lw {
namespace {

constexpr DWORD kStepTimer = 1;

/// The rectangle at t in [0, 1] of the way, to the nearest pixel.
RECT MixRect(const RECT& a, const RECT& b, double t) {
  // The cast cuts toward zero, so half a pixel is added in the direction of travel: halfway from 0
  // to 5 gives 3, and from 0 to -5 gives -3. Equal ends add -0.5, which is cut to 0.
  auto mix = [t](LONG x, LONG y) { return x + static_cast<LONG>((y - x) * t + (y > x ? 0.5 : -0.5)); };
  return t >= 1.0 ? b : RECT{mix(a.left, b.left), mix(a.top, b.top), mix(a.right, b.right), mix(a.bottom, b.bottom)};
}

/// The stepping shared by both kinds; `Apply(t)` places the frame at t in [0, 1].
template <class I>
class Stepper : public com::Object<I, IMVTimerCallback> {
 public:
  // Stops first, so the sink hears of the stop while the old frame is still set. A null frame is
  // accepted, but Start() then refuses with E_UNEXPECTED.
  HRESULT SetTarget(ILWFrame* frame) override {
    Stop();
    frame_ = frame;
    return S_OK;
  }
  HRESULT SetTiming(DWORD ms, DWORD steps) override {
    // Both the timer interval and the progress are divided by `steps`.
    if (steps == 0) return E_INVALIDARG;
    ms_ = ms;
    steps_ = steps;
    return S_OK;
  }
  HRESULT SetSink(ILWAnimationSink* sink) override {
    sink_ = sink;
    return S_OK;
  }
  // Also restarts a running animation from step 0, without reporting a stop. The first position is
  // applied at once rather than after the first interval.
  HRESULT Start() override {
    if (!frame_) return E_UNEXPECTED;
    MVTimer::EraseTimerCallback(this, 0);
    step_ = 0;
    Apply(0.0);
    running_ = true;
    Tell(kAnimationRunning);
    // The sink may have called Stop() from Tell(), in which case no timer must be started. 200 ms
    // in 8 steps gives 25 ms; with fewer milliseconds than steps the division gives 0, hence the
    // minimum of 1.
    if (running_) MVTimer::SetInterval(std::max<DWORD>(1, ms_ / steps_), this, kStepTimer);
    return S_OK;
  }
  HRESULT Stop() override {
    if (!running_) return S_FALSE;
    // Cleared before the sink is told, so a Stop() made from the sink returns S_FALSE instead of
    // reporting again.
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
    // The frame or the sink may drop the last outside reference during this call; members are
    // still used afterwards.
    ComPtr<IUnknown> hold(this->Identity());
    ++step_;
    Apply(static_cast<double>(step_) / steps_);
    if (step_ >= steps_) {
      // The run is fully closed before the sink is told, so the sink can call Start() from the
      // notification. Erasing the timer after Tell() would remove the one that such a restart had
      // just set.
      running_ = false;
      MVTimer::EraseTimerCallback(this, 0);
      Tell(kAnimationEnded);
    }
    return S_OK;
  }

 protected:
  virtual void Apply(double t) = 0;
  // Rounds like MixRect() but for one value: from 100 to 60 at t = 0.25 gives 90. The exact end
  // value at t = 1 is left to the caller.
  static LONG Mix(LONG a, LONG b, double t) { return a + static_cast<LONG>((b - a) * t + (b > a ? 0.5 : -0.5)); }

  ComPtr<ILWFrame> frame_;

 private:
  void Tell(DWORD state) {
    // The local reference keeps the sink alive through the call even if it replaces itself with
    // SetSink().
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
    const RECT r = MixRect(from_, to_, t);
    // Passes the four edges of the rectangle, not a position with width and height.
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
    // The last step takes the target itself, so the end size does not depend on rounding.
    const SIZE s = t >= 1.0 ? to_ : SIZE{Mix(from_.cx, to_.cx, t), Mix(from_.cy, to_.cy, t)};
    frame_->SetSize(s.cx, s.cy);
  }

 private:
  SIZE from_{}, to_{};
};

// Moves the window that holds it; its own node is never drawn.
class AnimateRect final : public ElementKind<ILWAnimateRect>, public IMVTimerCallback {
 public:
  // IUnknown is inherited through both bases. These three overrides send either path to the
  // element's single identity and reference count.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return ElementKind<ILWAnimateRect>::QueryInterface(iid, out);
  }
  ULONG AddRef() override { return ElementKind<ILWAnimateRect>::AddRef(); }
  ULONG Release() override { return ElementKind<ILWAnimateRect>::Release(); }

  HRESULT SetSink(ILWAnimationSink* sink) override {
    sink_ = sink;
    return S_OK;
  }
  HRESULT SetTiming(DWORD ms, DWORD steps) override {
    if (steps == 0) return E_INVALIDARG;
    ms_ = ms;
    steps_ = steps;
    return S_OK;
  }
  HRESULT Animate(const RECT& from, const RECT& to) override {
    // Refused before anything changes: outside a window there is nothing to move, and a run
    // already under way is left alone.
    if (!Window()) return E_FAIL;
    ComPtr<IUnknown> hold(SelfIdentity());
    MVTimer::EraseTimerCallback(this, 0);
    from_ = from;
    to_ = to;
    step_ = 0;
    // Set before the window moves, so a Stop() made during the move or from the sink is noticed
    // below and no timer is started.
    running_ = true;
    Place(0.0);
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
  HRESULT OnTimer(DWORD) override {
    if (!running_) return S_OK;
    ComPtr<IUnknown> hold(SelfIdentity());
    // Reported to the sink as stopped, not as ended, since the target rectangle was not reached.
    if (!Window()) return Stop();  // the window went while it ran
    ++step_;
    Place(static_cast<double>(step_) / steps_);
    if (step_ >= steps_) {
      running_ = false;
      MVTimer::EraseTimerCallback(this, 0);
      Tell(kAnimationEnded);
    }
    return S_OK;
  }

 protected:
  bool QueryExtra(REFIID iid, void** out) override {
    // Exposes the timer callback next to the element's own interfaces; other requests go on to the
    // base.
    if (iid == IMVTimerCallback::kIid) {
      *out = static_cast<IMVTimerCallback*>(this);
      return true;
    }
    return ElementKind<ILWAnimateRect>::QueryExtra(iid, out);
  }

 private:
  void Place(double t) {
    if (WindowNode* w = Window()) w->MoveWindow(MixRect(from_, to_, t));
  }
  void Tell(DWORD state) {
    if (ComPtr<ILWAnimationSink> sink = sink_) sink->OnAnimationState(SelfIdentity(), state);
  }

  ComPtr<ILWAnimationSink> sink_;
  RECT from_{}, to_{};
  // The defaults give a step every 20 ms.
  DWORD ms_ = 160, steps_ = 8, step_ = 0;
  bool running_ = false;
};

// The object reaches IUnknown through two interfaces, so the cast names one of them to make the
// conversion unambiguous.
const KindRegistrar kMove{ILWMoveAnimation::kIid, u"", [] {
                            return ComPtr<IUnknown>(static_cast<ILWMoveAnimation*>(com::Make<MoveAnimation>().get()));
                          }};
const KindRegistrar kSize{ILWSizeAnimation::kIid, u"", [] {
                            return ComPtr<IUnknown>(static_cast<ILWSizeAnimation*>(com::Make<SizeAnimation>().get()));
                          }};
const KindRegistrar kAnimateRectKind{ILWAnimateRect::kIid, u"animaterect",
                                     [] { return ComPtr<IUnknown>(com::Make<AnimateRect>()->SelfIdentity()); }};

}  // namespace
}  // namespace lw
