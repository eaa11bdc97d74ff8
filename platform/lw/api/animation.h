#pragma once
// Animations of a frame's place or size, driven by the framework's timers.

#include "platform/lw/api/frame.h"

/// States an animation reports.
enum LWAnimationState : DWORD {
  kAnimationRunning = 1,
  kAnimationEnded = 2,  // reached its end, the frame stands at `to`
  kAnimationStopped = 3,
};

struct ILWAnimationSink : IUnknown {
  static constexpr GUID kIid = "B3E05C7A-92D4-4E61-8F1B-6A7C2D9E0F48"_guid;
  virtual HRESULT OnAnimationState(IUnknown* animation, DWORD state) = 0;

 protected:
  ~ILWAnimationSink() = default;
};

/// Moves a frame inside its parent from one rectangle to another in `steps` steps
/// (each one timer period apart). One object can run one move after another.
struct ILWMoveAnimation : IUnknown {
  static constexpr GUID kIid = "87257417-7F10-4FDC-A940-F83A8AE00CB5"_guid;

  virtual HRESULT SetTarget(ILWFrame* frame) = 0;
  virtual HRESULT SetFromTo(const RECT& from, const RECT& to) = 0;
  /// The whole length in milliseconds and the number of steps (at least 1).
  virtual HRESULT SetTiming(DWORD ms, DWORD steps) = 0;
  virtual HRESULT SetSink(ILWAnimationSink* sink) = 0;
  /// Restarts from `from`.
  virtual HRESULT Start() = 0;
  /// Stops where it stands; kAnimationStopped.
  virtual HRESULT Stop() = 0;
  virtual HRESULT IsRunning(BOOL* out) = 0;

 protected:
  ~ILWMoveAnimation() = default;
};

/// The same for a size: the frame's top-left stays, its size runs from one to the other.
struct ILWSizeAnimation : IUnknown {
  static constexpr GUID kIid = "D77F45C3-6A1B-4C2E-9D87-3B5F0E2A6C19"_guid;

  virtual HRESULT SetTarget(ILWFrame* frame) = 0;
  virtual HRESULT SetFromTo(SIZE from, SIZE to) = 0;
  virtual HRESULT SetTiming(DWORD ms, DWORD steps) = 0;
  virtual HRESULT SetSink(ILWAnimationSink* sink) = 0;
  virtual HRESULT Start() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT IsRunning(BOOL* out) = 0;

 protected:
  ~ILWSizeAnimation() = default;
};

/// An element of a window's layout that moves the window itself: its screen
/// rectangle runs from one to the other, so a tip can grow out of a point or
/// shrink into one. The sink hears kAnimationEnded when the window stands at `to`.
struct ILWAnimateRect : ILWElement {
  using Parent = ILWElement;
  static constexpr GUID kIid = "94AEFEFC-8664-47A1-88F2-E3DE03BB3B39"_guid;

  virtual HRESULT SetSink(ILWAnimationSink* sink) = 0;
  virtual HRESULT SetTiming(DWORD ms, DWORD steps) = 0;
  /// Restarts from `from`, in screen coordinates; E_FAIL outside a window.
  virtual HRESULT Animate(const RECT& from, const RECT& to) = 0;
  virtual HRESULT Stop() = 0;

 protected:
  ~ILWAnimateRect() = default;
};

namespace lw::kind {
inline constexpr GUID kAnimateRect = ILWAnimateRect::kIid;
}  // namespace lw::kind
