#pragma once
// The host's main panel as a service. The panel's window attaches itself when it
// opens; until then a request to show is only remembered.

#include <functional>

#include "platform/com/object.h"
#include "platform/lw/api/frame.h"
#include "platform/services/host_panel.h"
#include "platform/services/main_panel_counters.h"

namespace zimo {

struct PanelWindow {
  std::function<void(bool show)> show;
  std::function<ComPtr<ILWFrame>()> frame;
  /// Whether the host is connected to the server now; told at each change.
  std::function<void(bool connected)> connection;
  /// Names the window for Detach.
  const void* owner = nullptr;
};

class CHostPanelService final : public com::Object<IHostPanelService> {
 public:
  HRESULT ShowPanel(DWORD show) override;
  HRESULT IsPanelShown(BOOL* out) override;
  HRESULT GetFrame(ILWFrame** out) override;

  /// The window that the service drives from now on; an empty one detaches it.
  void Attach(PanelWindow window) { window_ = std::move(window); }
  /// A closing window lets go of the service, unless another one attached since.
  void Detach(const void* owner) {
    if (owner && window_.owner == owner) window_ = {};
  }
  /// The host's connection to the server came or went; the window is told.
  void SetConnected(bool connected) {
    connected_ = connected;
    if (window_.connection) window_.connection(connected);
  }
  bool connected() const { return connected_; }
  /// Called after the panel was shown again.
  void SetOnShown(std::function<void()> fn) { on_shown_ = std::move(fn); }

 private:
  std::function<void()> on_shown_;
  bool shown_ = false;
  bool connected_ = false;
  PanelWindow window_;
};

}  // namespace zimo
