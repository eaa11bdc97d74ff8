#pragma once
// The objects that the host-facing managers hand out at the host's points: each
// operation calls a function of its owner. An unbound operation answers E_NOTIMPL;
// after Unbind every operation answers E_UNEXPECTED, so that the host may keep the
// object longer than its manager.
//
//   flag_->Bind({.data = [this](BSTR kind, IMVData* ctx, IMVData** out) { return GetFlag(kind, ctx, out); },
//                .command = [this](int action, IMVData* ctx) { return OnFlagClick(action, ctx); }});

#include <functional>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/services/host_ext_mgr.h"

namespace host {

class CUIExtension final : public com::Object<com::Dispatch<IHostExtensionItem>, com::NoClassInfo> {
 public:
  struct Handlers {
    std::function<HRESULT(BSTR kind, IMVData* context, IMVData** out)> data;
    std::function<HRESULT(IMVData* context, ILWFrame* parent, IUnknown** out)> control;
    std::function<HRESULT(int action, IMVData* context)> command;
  };

  void Bind(Handlers handlers) {
    handlers_ = std::move(handlers);
    gone_ = false;
  }
  void Unbind() {
    handlers_ = {};
    gone_ = true;
  }

  HRESULT GetData(DWORD, BSTR kind, IMVData* context, IMVData** out) override {
    if (gone_) return E_UNEXPECTED;
    return handlers_.data ? handlers_.data(kind, context, out) : E_NOTIMPL;
  }
  HRESULT GetControl(DWORD, DWORD, IMVData* context, ILWFrame* parent, IUnknown** out) override {
    if (gone_) return E_UNEXPECTED;
    return handlers_.control ? handlers_.control(context, parent, out) : E_NOTIMPL;
  }
  HRESULT OnCommand(DWORD, int action, DWORD, IMVData* context) override {
    if (gone_) return E_UNEXPECTED;
    return handlers_.command ? handlers_.command(action, context) : E_NOTIMPL;
  }

 private:
  Handlers handlers_;
  bool gone_ = false;
};

/// The base of the managers: OnInit and OnExit answer S_OK unless a manager has more
/// to do; GetExtension answers the manager's points and E_NOINTERFACE for others.
/// `More` are further interfaces (listeners, as a rule).
template <class... More>
class CHostExtMgrBase : public com::Object<com::Dispatch<ISkribExtensionProvider>, com::NoClassInfo, More...> {
 public:
  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }

 protected:
  /// Hands out `object` for the point it serves.
  static HRESULT Answer(IUnknown* object, void** out) {
    if (!out) return E_POINTER;
    *out = object;
    object->AddRef();
    return S_OK;
  }
};

}  // namespace host
