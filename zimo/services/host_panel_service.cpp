#include "zimo/services/host_panel_service.h"

#include <string>

#include "platform/com/object.h"
#include "zimo/core/host_log.h"

namespace zimo {

HRESULT CHostPanelService::ShowPanel(DWORD show) {
  shown_ = show != 0;
  if (window_.show) window_.show(shown_);
  if (shown_ && on_shown_) on_shown_();
  return S_OK;
}

HRESULT CHostPanelService::IsPanelShown(BOOL* out) {
  if (!out) return E_POINTER;
  *out = shown_ ? TRUE : FALSE;
  return S_OK;
}

HRESULT CHostPanelService::GetFrame(ILWFrame** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<ILWFrame> frame = window_.frame ? window_.frame() : nullptr;
  if (!frame) return E_FAIL;
  *out = frame.Detach();
  return S_OK;
}

HRESULT CHostPanelService::OpenPage(BSTR page) {
  const std::u16string name = page ? std::u16string(page) : std::u16string();
  HostLog("panel", "the settings asked at page " + std::string(name.begin(), name.end()));
  if (!window_.settings) return E_FAIL;
  window_.settings(name);
  return S_OK;
}

}  // namespace zimo
