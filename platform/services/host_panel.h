#pragma once
// The host's main panel window, as a service: shown on request, and the frame that
// owns boxes opened for it. UI thread.

#include "platform/com/unknown.h"

struct ILWFrame;

struct IHostPanelService : IUnknown {
  static constexpr GUID kIid = "404D3901-A1DD-4355-AB8A-14A7D52E0C5B"_guid;

  /// 1 shows the panel (restored and in front); 0 hides it.
  virtual HRESULT ShowPanel(DWORD show) = 0;
  /// Whether the panel was last asked to show.
  virtual HRESULT IsPanelShown(BOOL* out) = 0;
  /// The panel's root frame with a reference; E_FAIL while the panel has no window.
  virtual HRESULT GetFrame(ILWFrame** out) = 0;

 protected:
  ~IHostPanelService() = default;
};
