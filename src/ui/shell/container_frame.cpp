/*
 * Hosts one tab's content: the container loads its own layout, then swaps inner frames in and out
 * as CreateFrame is called with a type. An inner frame is either a native one or a web page, and
 * the Held pair hides that difference from the creation and teardown code. CreateFrame first
 * closes what has another type, so the map carries at most one entry between calls. Tab selection
 * reaches the container through a subscription and is passed on to native frames.
 */
#include "ui/shell/container_frame.h"

#include <map>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/shell/api/shell_evt.h"
#include "web/api/main_web_ctrl.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribMainFrame.xml|ContainerFrame";

}  // namespace

class CSkribContainerFrame final : public lw::CLWControlImpl<ISkribContainerFrame, ISkribMainTabEvt> {
 public:
  static constexpr CLSID kClsid = "7CDDA941-CDAF-4AA9-A7EE-044A4EFEDEEB"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData* /*init*/) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    // Subscribed only after the layout has loaded, so a failed OnCreate leaves no subscription
    // behind.
    tab_ = Listen<ISkribMainTabEvt>(this);
    if (ILWFrame* self = lw::GetSelfFrame(Identity())) self->SetFrameText(LoadPluginString(u"Skrib_ContactPanel_Tip"));
    return S_OK;
  }

  HRESULT Destroy() override {
    // Ended before the inner control goes, so that no tab event reaches a container that is being
    // torn down.
    tab_.End();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // A frame of the requested type is kept as it is, and the new scene is then not used. Otherwise
  // the old frame is closed before the new one is built, so any failure further down leaves the
  // container empty, not with its former frame.
  HRESULT CreateFrame(ESKFRAME_TYPE type, IMVData* scene) override {
    bool present = false;
    for (auto it = frames_.begin(); it != frames_.end();) {
      if (it->first == type) {
        present = true;
        ++it;
        continue;
      }
      // The copy keeps the frame referenced after its entry is erased; Close then runs when the
      // map no longer lists it.
      Held frame = it->second;
      it = frames_.erase(it);
      frame.Close();
    }
    if (present) return S_OK;

    BOOL web = SKCommon::API::GetSettingBool(u"bWebShow", FALSE);
    // Accessibility wins over the web setting and also stores it as FALSE, so the main page stays
    // native after accessibility is turned off again, until something sets bWebShow.
    if (SKCommon::API::GetSettingBool(u"bAccessible", FALSE) == 1) {
      web = FALSE;
      SKCommon::API::SetSettingBool(u"bWebShow", FALSE);
      SKLOG(3, u"Skrib|webkit", u"CreateFrame , access == true");
    } else {
      SKLOG(3, u"Skrib|webkit", u"CreateFrame , access == false");
    }

    Held frame;
    switch (type) {
      case ESKFRAME_MAIN:
        if (web) {
          frame.web = MakeWebPage();
        } else {
          frame.native = shell::MakeMainFrame();
        }
        break;
      case ESKFRAME_SAFE:
        frame.native = shell::MakeSafeFrame();
        break;
      case ESKFRAME_WEB:
        frame.web = MakeWebPage();
        break;
      case ESKFRAME_LOADING:
        frame.native = shell::MakeLoadingFrame();
        break;
      default:
        return E_INVALIDARG;
    }
    if (!frame.control()) return E_FAIL;
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    if (!init) return E_FAIL;
    init->SetObject<IMVData>(u"pDataScene", scene);
    ComPtr<ILWElement> self = QueryAs<ILWElement>(lw::GetSelfFrame(Identity()));
    if (FAILED(frame.control()->OnCreate(self.get(), init.get()))) {
      frame.Close();  // takes away what it built before it failed
      return E_FAIL;
    }
    // Recorded only after OnCreate succeeded, so GetFrameByType can't return a half-built frame.
    frames_[type] = frame;
    return S_OK;
  }

  // The caller receives a reference of its own and must release it.
  HRESULT GetFrameByType(ESKFRAME_TYPE type, ILWElement** out) override {
    if (!out) return E_INVALIDARG;
    auto found = frames_.find(type);
    if (found == frames_.end()) return E_FAIL;
    *out = ComPtr<ILWElement>(found->second.control()).Detach();
    return S_OK;
  }

  // ISkribMainTabEvt
  HRESULT OnSkribTabSelected(BOOL selected) override {
    // The web page hears the tab by itself.
    for (auto& [type, frame] : std::map<ESKFRAME_TYPE, Held>(frames_))
      if (frame.native) frame.native->OnSkribTabSelected(selected);
    return S_OK;
  }
  HRESULT OnScrollHappen() override { return E_NOTIMPL; }

 private:
  // A frame of the tab, held by its own interface so that its own Close takes it down: the native frames, which
  // hear the tab from the container, or the main page as a web page.
  struct Held {
    ComPtr<ISkribFrame> native;
    ComPtr<ISkribMainWebCtrl> web;

    ILWControl* control() const { return native ? static_cast<ILWControl*>(native.get()) : web.get(); }
    void Close() const {
      if (native) native->Close();
      if (web) web->Close();
    }
  };

  // A failed creation shows only as a null page, which CreateFrame turns into E_FAIL.
  static ComPtr<ISkribMainWebCtrl> MakeWebPage() {
    ComPtr<ISkribMainWebCtrl> page;
    CreateObjectByIid(kSkribMainWebCtrlClsid, ISkribMainWebCtrl::kIid, page.PutVoid());
    return page;
  }

  // OnSkribTabSelected walks a copy of this map, so a handler that leads back to CreateFrame can't
  // invalidate that loop.
  std::map<ESKFRAME_TYPE, Held> frames_;
  Subscription tab_;
};

SKRIB_OBJECT_ENTRY(CSkribContainerFrame);

namespace shell {
ComPtr<ISkribContainerFrame> MakeContainerFrame() { return com::Make<CSkribContainerFrame>(); }
}  // namespace shell
