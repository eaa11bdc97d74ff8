#pragma once
// An entry the host places (a main-panel page, a tab-list row, a setting), whose
// operations call functions of its owner. An unbound operation answers E_NOTIMPL;
// after Unbind every operation answers E_UNEXPECTED, so that the host may keep the
// entry longer than its owner.

#include <functional>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/services/main_panel.h"

namespace shell {

class CHostExtensionItem final : public com::Object<com::Dispatch<IHostExtensionItem>, com::NoClassInfo> {
 public:
  using InfoFn = std::function<HRESULT(IMVData**)>;
  using ControlFn = std::function<HRESULT(ILWFrame*, IUnknown**)>;
  using ApplyFn = std::function<HRESULT(DWORD, IMVData*)>;

  void Bind(InfoFn info, ControlFn control = {}, ApplyFn apply = {}) {
    info_ = std::move(info);
    control_ = std::move(control);
    apply_ = std::move(apply);
    gone_ = false;
  }
  void Unbind() {
    info_ = {};
    control_ = {};
    apply_ = {};
    gone_ = true;
  }

  HRESULT GetData(DWORD, BSTR, IMVData*, IMVData** out) override {
    if (gone_) return E_UNEXPECTED;
    return info_ ? info_(out) : E_NOTIMPL;
  }
  HRESULT GetControl(DWORD, DWORD, IMVData*, ILWFrame* parent, IUnknown** out) override {
    if (gone_) return E_UNEXPECTED;
    return control_ ? control_(parent, out) : E_NOTIMPL;
  }
  HRESULT OnCommand(DWORD, int code, DWORD, IMVData* values) override {
    if (gone_) return E_UNEXPECTED;
    return apply_ ? apply_(static_cast<DWORD>(code), values) : E_NOTIMPL;
  }

 private:
  InfoFn info_;
  ControlFn control_;
  ApplyFn apply_;
  bool gone_ = false;
};

}  // namespace shell
