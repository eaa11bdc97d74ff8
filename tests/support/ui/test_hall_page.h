#pragma once
// The broadcast hall as the page manager makes it, for tests: shows the tab the
// test sets and, when given a counter, counts the refreshes with loading asked of it.

#include "platform/lw/api/wrapper.h"
#include "ui/hall/api/broadcast_hall_page.h"

namespace support {

class TestHallPage final : public lw::CLWControlImpl<ILWControl, ISkribBroadcastHallPage> {
 public:
  explicit TestHallPage(const BYTE* tab, int* updates = nullptr) : tab_(tab), updates_(updates) {}
  HRESULT OnCreate(ILWElement*, IMVData*) override { return S_OK; }
  HRESULT GetPageType(ESKPAGE_TYPE* out) override {
    *out = type_;
    return S_OK;
  }
  HRESULT SetPageType(ESKPAGE_TYPE type) override {
    type_ = type;
    return S_OK;
  }
  HRESULT GetPageKey(UINT64* out) override {
    *out = 0;
    return S_OK;
  }
  HRESULT SetPageKey(UINT64) override { return S_OK; }
  HRESULT GetPageTitle(BSTR* out) override { return CMVBSTR(u"hall").CopyTo(out); }
  HRESULT SetPageTitle(LPCWSTR) override { return S_OK; }
  HRESULT GetHallPageType(BYTE* out) override {
    if (!out) return E_INVALIDARG;
    *out = *tab_;
    return S_OK;
  }
  HRESULT GetCurrentTabPage(ISkribPageCtrl** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return S_OK;
  }
  HRESULT ManualUpdate(BOOL show_loading, BOOL force) override {
    if (updates_ && show_loading && force) ++*updates_;
    return S_OK;
  }
  HRESULT SelectTab(BYTE, DWORD) override { return S_FALSE; }

 private:
  const BYTE* tab_;
  int* updates_;
  ESKPAGE_TYPE type_{};
};

}  // namespace support
