#pragma once
// The fade and slide of an input window: on showing it comes down 80 px onto its
// place while it turns from clear to opaque, on going it rises 80 px and clears,
// each in 150 ms. Every frame places the window by the time gone since the start,
// so a busy loop shortens the run rather than lengthening it. UI thread only.

#include <functional>

#include "platform/lw/api/window.h"
#include "platform/taskline/callback_sink.h"

namespace publish {

/// Whether the host's window effects are on; off without the service.
bool WindowAnimationsOn();

class CWindowAnimation {
 public:
  enum class Kind { kAppear, kVanish };
  static constexpr DWORD kDurationMs = 150;
  static constexpr LONG kDistance = 80;

  /// The window owns the animation and outlives it; `alpha` is its opacity side.
  CWindowAnimation(ILWWindow* window, ILWWindowSideB* alpha) : window_(window), alpha_(alpha) {}

  /// Runs from the window's present place; `done` is called once at the end, not after Stop.
  void Start(Kind kind, std::function<void()> done);
  /// Ends where the window stands now.
  void Stop();
  bool running() const { return running_; }
  /// Where the window comes to rest: its place for an appearing window, where it stood for a vanishing one.
  RECT resting_place() const;
  /// The window was placed at `place` by someone else while it runs: that is its
  /// resting place from now on, and the present frame follows at once.
  void Retarget(const RECT& place);
  /// True while the animation itself places the window.
  bool stepping() const { return stepping_; }

 private:
  void Step();

  ILWWindow* window_;
  ILWWindowSideB* alpha_;
  Kind kind_ = Kind::kAppear;
  RECT from_{};  // the window's rectangle at the start of the run
  DWORD start_ = 0;
  bool running_ = false;
  bool stepping_ = false;
  std::function<void()> done_;
  MVTimer::CallbackSink timer_{[this](DWORD) { Step(); }};
};

}  // namespace publish
