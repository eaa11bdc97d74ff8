#include "zimo/services/host_panel_service.h"

#include <map>

#include "platform/com/object.h"

namespace zimo {

HRESULT CHostPanelService::ShowPanel(DWORD show) {
  shown_ = show != 0;
  if (window_.show) window_.show(shown_);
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

namespace {

class CMainPanelCounters final : public com::Object<IHostMainPanelService> {
 public:
  HRESULT GetCount(DWORD kind, DWORD* out) override {
    if (!out) return E_POINTER;
    auto found = counts_.find(kind);
    *out = found == counts_.end() ? 0 : found->second;
    return S_OK;
  }
  HRESULT GetValue(DWORD kind, DWORD* out) override {
    if (!out) return E_POINTER;
    auto found = values_.find(kind);
    if (found == values_.end()) return E_FAIL;
    *out = found->second;
    return S_OK;
  }
  HRESULT SetCount(DWORD kind, DWORD count) override {
    counts_[kind] = count;
    return S_OK;
  }
  HRESULT SetValue(DWORD kind, DWORD value) override {
    values_[kind] = value;
    return S_OK;
  }

 private:
  std::map<DWORD, DWORD> counts_, values_;
};

}  // namespace

ComPtr<IHostMainPanelService> MakeMainPanelCounters() { return com::Make<CMainPanelCounters>(); }

}  // namespace zimo
