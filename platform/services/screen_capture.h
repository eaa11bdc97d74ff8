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

/// Told around every capture of the host. A listener whose window should stay out
/// of the picture writes its native window id in OnPreCamera; OnPasteIntoClip
/// follows a capture that the host started itself (its hot key), once the picture
/// is on the clipboard, for the window that is to take it.
struct IScreenCaptureEvt : IUnknown {
  static constexpr GUID kIid = "6DFFB2B9-0162-42AD-8A24-DD5F9444E71C"_guid;

  virtual HRESULT OnPreCamera(UINT_PTR* window) = 0;
  virtual HRESULT OnPasteIntoClip() = 0;
  /// The capture is over, whatever became of it.
  virtual HRESULT OnCaptureEnd() = 0;

 protected:
  ~IScreenCaptureEvt() = default;
};
