#pragma once
// The host's screen capture: the user takes a part of the screen, which goes to
// the clipboard as a picture. Host service; UI thread; StartCapture returns when
// the capture is over.

#include "platform/com/unknown.h"

struct IHostScreenCapture : IUnknown {
  static constexpr GUID kIid = "222C9E7D-6D3D-4BAF-BD7A-F907CFA866A1"_guid;

  /// S_OK when a picture is on the clipboard; E_ABORT when the user gave up.
  /// `flags` are 0.
  virtual HRESULT StartCapture(DWORD flags) = 0;

 protected:
  ~IHostScreenCapture() = default;
};
