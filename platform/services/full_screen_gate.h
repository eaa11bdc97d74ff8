#pragma once
// The host's option that keeps tips away while another program shows full screen.
// Host service; UI thread only.

#include "platform/com/unknown.h"

struct IHostFullScreenGate : IUnknown {
  static constexpr GUID kIid = "ACA13BD6-2296-4339-8DB3-6859BDED81DF"_guid;

  /// *out non-zero: the user wants no tips over a full-screen program.
  virtual HRESULT QueryGate(DWORD* out) = 0;

 protected:
  ~IHostFullScreenGate() = default;
};
