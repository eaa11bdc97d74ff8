#include "ui/publish/window_animation.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/log.h"
#include "platform/os/clock.h"
#include "platform/services/window_effects.h"

namespace publish {
namespace {
constexpr DWORD kFrameTimer = 1;
constexpr DWORD kFrameMs = 10;
constexpr double kOpaque = 255.0;
}  // namespace

bool WindowAnimationsOn() {
  ComPtr<IHostWindowEffects> effects = Util::Core::GetService<IHostWindowEffects>();
  BOOL on = FALSE;
  if (effects) effects->AreAnimationsOn(&on);
  return on != FALSE;
}

void CWindowAnimation::Start(Kind kind, std::function<void()> done) {
  Stop();
  kind_ = kind;
  done_ = std::move(done);
  window_->GetWindowRect(&from_);
  // A window that appears starts above its place.
  if (kind_ == Kind::kAppear) {
    from_.top -= kDistance;
    from_.bottom -= kDistance;
  }
  start_ = GetTickCount();
  running_ = true;
  Step();
  if (running_) timer_.SetInterval(kFrameMs, kFrameTimer);
}

RECT CWindowAnimation::resting_place() const {
  if (kind_ == Kind::kVanish) return from_;
  return RECT{from_.left, from_.top + kDistance, from_.right, from_.bottom + kDistance};
}

void CWindowAnimation::Retarget(const RECT& place) {
  from_ = place;
  if (kind_ == Kind::kAppear) {
    from_.top -= kDistance;
    from_.bottom -= kDistance;
  }
  Step();
}

void CWindowAnimation::Stop() {
  timer_.Erase();
  running_ = false;
  done_ = nullptr;
}

void CWindowAnimation::Step() {
  if (!running_) return;
  const DWORD elapsed = std::min(GetTickCount() - start_, kDurationMs);
  const double ratio = static_cast<double>(elapsed) / kDurationMs;
  const int sign = kind_ == Kind::kAppear ? 1 : -1;
  const LONG top = from_.top + static_cast<LONG>(sign * kDistance * ratio);
  const double start_alpha = kind_ == Kind::kAppear ? 0.0 : kOpaque;
  const auto alpha = static_cast<BYTE>(std::clamp(start_alpha + sign * kOpaque * ratio, 0.0, kOpaque));
  alpha_->SetWindowAlpha(alpha);
  stepping_ = true;
  window_->MoveWindow(RECT{from_.left, top, from_.right, top + (from_.bottom - from_.top)});
  stepping_ = false;
  SKLOG(3, u"inputwndbase", u"%s | location & alpha =  %ld %ld ,  %lu", u"StartWindowAnimation", from_.left, top,
        static_cast<DWORD>(alpha));
  if (elapsed < kDurationMs) return;
  timer_.Erase();
  running_ = false;
  std::function<void()> done = std::move(done_);
  done_ = nullptr;
  if (done) done();
}

}  // namespace publish
