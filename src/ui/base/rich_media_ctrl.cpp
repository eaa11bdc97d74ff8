/*
 * Hosts one media module as a control: measuring and painting are forwarded to it, and its owner
 * is the control. OnCreate makes the module, SetMsgData fills it and asks for a new layout,
 * CalcSize lets it lay itself out, and OnEvent paints it. DropModule ends the link and runs both
 * from Destroy and from the destructor.
 */
#include "ui/base/api/rich_media_ctrl.h"

#include "core/api/object_entry.h"
#include "media/api/media_module.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/lw_class.h"
#include "ui/items/api/msg_item_module.h"

class CSkribRichMediaCtrl final : public lw::CLWControlImpl<ISkribRichMediaCtrl, IMsgItemModuleOwner, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<ISkribRichMediaCtrl, IMsgItemModuleOwner, lw::FwdCalcSize>;
  static constexpr CLSID kClsid = CLSID_SkribRichMediaCtrl;

  // Covers a control released without Destroy; after Destroy the module is already gone and
  // DropModule returns at once.
  ~CSkribRichMediaCtrl() override { DropModule(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    HRESULT hr = Base::OnCreate(parent, init);
    if (FAILED(hr)) return hr;
    module_ = MakeMediaModule();
    if (!module_) return E_FAIL;
    // The module holds its owner without a reference: the control outlives it.
    module_->SetOwner(static_cast<IMsgItemModuleOwner*>(this));
    return hr;
  }

  HRESULT Destroy() override {
    DropModule();
    return Base::Destroy();
  }

  HRESULT SetMsgData(IMVData* msg) override {
    if (!msg) return E_INVALIDARG;
    // Without a module the message is not used, yet the layout is still refreshed and the call
    // succeeds.
    if (module_) {
      module_->Init(msg);
      module_->SetVisible(TRUE);
    }
    UpdateLayout();
    UpdateParentLayout();
    return S_OK;
  }

  HRESULT ReleaseMedia() override {
    // Detaches the media but keeps the module and its owner link, so a later SetMsgData can fill
    // the same module again.
    if (module_) module_->Update(kUpdateDetach);
    return S_OK;
  }

  // The pictures and the video go where the last layout put them; moving them while
  // measuring would start the layout again.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // Paint events from any other element skip the module and go straight to the base.
    if (event && event->id == FrameEvent::kPaint && module_ && sender == QueryAs<ILWElement>(Identity()).get())
      module_->Paint(0, 0, nullptr);
    return Base::OnEvent(sender, event, handled, result);
  }

  HRESULT FreezeState(BOOL) override { return E_NOTIMPL; }
  HRESULT QueryModule(DWORD id, IMsgItemModule** out) override {
    if (!out) return E_INVALIDARG;
    if (id != kModMedia) return E_NOTIMPL;
    *out = ComPtr<IMsgItemModule>(module_).Detach();
    return *out ? S_OK : E_FAIL;
  }

  HRESULT CalcSize(LONG width, LONG, SIZE* out) override {
    if (!out) return E_INVALIDARG;
    if (!module_) return S_OK;
    // The height starts at 0 and Layout sets it: for width 300, a module that moves bottom to 120
    // gives a size of 300 by 120.
    RECT r{0, 0, width, 0};
    module_->Layout(&r);
    *out = SIZE{r.right - r.left, r.bottom - r.top};
    return S_OK;
  }

 private:
  void DropModule() {
    if (!module_) return;
    // Detach comes first, while the module still has its owner; clearing the owner then keeps a
    // module held elsewhere from calling a dead control.
    module_->Update(kUpdateDetach);
    module_->SetOwner(nullptr);
    module_.Reset();
  }

  ComPtr<IMsgItemModule> module_;
};

SKRIB_OBJECT_ENTRY(CSkribRichMediaCtrl);
SKRIB_LW_CLASS(CSkribRichMediaCtrl, u"SkribRichMediaCtrl");
