#pragma once
// The host's main panel as a service. The panel's window attaches itself when it
// opens; until then a request to show is only remembered.

#include <functional>

#include "platform/com/object.h"
#include "platform/lw/api/frame.h"
#include "platform/services/host_panel.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/setting_page_service.h"

namespace zimo {

struct PanelWindow {
  std::function<void(bool show)> show;
  std::function<ComPtr<ILWFrame>()> frame;
  /// Whether the host is connected to the server now; told at each change.
  std::function<void(bool connected)> connection;
  /// Opens the settings window at a page ("Page_MsgRemind" ...).
  std::function<void(std::u16string_view page)> settings;
  /// Names the window for Detach.
  const void* owner = nullptr;
};

/// Also the settings pages: the panel's window holds the settings window, which
/// has no pages of its own, so every page opens it whole.
class CHostPanelService final : public com::Object<IHostPanelService, ISettingPageService> {
 public:
  HRESULT ShowPanel(DWORD show) override;
  HRESULT IsPanelShown(BOOL* out) override;
  HRESULT GetFrame(ILWFrame** out) override;
  /// E_FAIL while no panel is open.
  HRESULT OpenPage(BSTR page) override;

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
