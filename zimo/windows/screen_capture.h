#pragma once
// The host's screen capture, which asks through a window of its own. The
// capture-event listeners hear of every capture; the hot key's capture ends in
// the window that one of them names.

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"
#include "platform/services/host_value_service.h"

namespace zimo {

class CHostCore;
class ExtensionRegistry;

/// The host's side of its capture service: the capture of its own hot key.
struct IHostHotKeyCapture : IUnknown {
  static constexpr GUID kIid = "5B0E2A61-93C4-4D7E-8F12-6A7C3E9D0B48"_guid;
  virtual HRESULT CaptureForHotKey() = 0;

 protected:
  ~IHostHotKeyCapture() = default;
};

/// Without listeners or options the capture tells nobody and keeps every window in the picture.
ComPtr<IUnknown> MakeScreenCapture(const ExtensionRegistry* listeners = nullptr,
                                   ComPtr<IHostValueService> options = nullptr);
/// The capture of the host's "Camera" hot key: S_OK when a picture is on the clipboard.
HRESULT RunHotKeyCapture(CHostCore& core);

}  // namespace zimo
