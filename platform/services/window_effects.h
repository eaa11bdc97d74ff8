#pragma once
// The host's window effects: whether windows fade and slide in and out as they
// show and hide. Host service; UI thread only.

#include "platform/com/unknown.h"

struct IHostWindowEffects : IUnknown {
  static constexpr GUID kIid = "E5993774-9D26-4E25-9E83-B44551DD703D"_guid;

  /// TRUE while window animations are on (the default).
  virtual HRESULT AreAnimationsOn(BOOL* out) = 0;
  /// Stores the switch for this and later runs; S_FALSE when it held that value already.
  virtual HRESULT SetAnimationsOn(BOOL on) = 0;

 protected:
  ~IHostWindowEffects() = default;
};
