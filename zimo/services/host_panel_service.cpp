#include "zimo/services/host_panel_service.h"

#include "platform/com/object.h"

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

}  // namespace zimo
