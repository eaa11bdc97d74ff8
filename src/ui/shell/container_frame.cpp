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

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribMainFrame.xml|ContainerFrame";
constexpr GUID kMainWebCtrl = "89A56462-B4F9-4A80-AE3E-E51937760376"_guid;

}  // namespace

class CSkribContainerFrame final : public lw::CLWControlImpl<ISkribContainerFrame, ISkribMainTabEvt> {
 public:
  static constexpr CLSID kClsid = "7CDDA941-CDAF-4AA9-A7EE-044A4EFEDEEB"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData* /*init*/) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    tab_ = Listen<ISkribMainTabEvt>(this);
    if (ILWFrame* self = lw::GetSelfFrame(Identity())) self->SetFrameText(LoadPluginString(u"Skrib_ContactPanel_Tip"));
    return S_OK;
  }

  HRESULT Destroy() override {
    tab_.End();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT CreateFrame(ESKFRAME_TYPE type, IMVData* scene) override {
    bool present = false;
    for (auto it = frames_.begin(); it != frames_.end();) {
      if (it->first == type) {
        present = true;
        ++it;
        continue;
      }
      ComPtr<ISkribFrame> frame = it->second;
      it = frames_.erase(it);
      frame->Close();
    }
    if (present) return S_OK;

    BOOL web = SKCommon::API::GetSettingBool(u"bWebShow", FALSE);
    if (SKCommon::API::GetSettingBool(u"bAccessible", FALSE) == 1) {
      web = FALSE;
      SKCommon::API::SetSettingBool(u"bWebShow", FALSE);
      SKLOG(3, u"Skrib|webkit", u"CreateFrame , access == true");
    } else {
      SKLOG(3, u"Skrib|webkit", u"CreateFrame , access == false");
    }

    ComPtr<ISkribFrame> frame;
    switch (type) {
      case ESKFRAME_MAIN:
        frame = web ? MakeWebFrame() : shell::MakeMainFrame();
        break;
      case ESKFRAME_SAFE:
        frame = shell::MakeSafeFrame();
        break;
      case ESKFRAME_WEB:
        frame = MakeWebFrame();
        break;
      case ESKFRAME_LOADING:
        frame = shell::MakeLoadingFrame();
        break;
      default:
        return E_INVALIDARG;
    }
    if (!frame) return E_FAIL;
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    if (!init) return E_FAIL;
    init->SetObject<IMVData>(u"pDataScene", scene);
    ComPtr<ILWElement> self = QueryAs<ILWElement>(lw::GetSelfFrame(Identity()));
    if (FAILED(frame->OnCreate(self.get(), init.get()))) {
      frame->Close();  // takes away what it built before it failed
      return E_FAIL;
    }
    frames_[type] = frame;
    return S_OK;
  }

  HRESULT GetFrameByType(ESKFRAME_TYPE type, ILWElement** out) override {
    if (!out) return E_INVALIDARG;
    auto found = frames_.find(type);
    if (found == frames_.end()) return E_FAIL;
    *out = ComPtr<ILWElement>(QueryAs<ILWElement>(found->second.get())).Detach();
    return S_OK;
  }

  // ISkribMainTabEvt
  HRESULT OnSkribTabSelected(BOOL selected) override {
    for (auto& [type, frame] : std::map<ESKFRAME_TYPE, ComPtr<ISkribFrame>>(frames_))
      frame->OnSkribTabSelected(selected);
    return S_OK;
  }
  HRESULT OnScrollHappen() override { return E_NOTIMPL; }

 private:
  // The web pages come with their own area; until then the frame is not made.
  static ComPtr<ISkribFrame> MakeWebFrame() {
    ComPtr<ISkribFrame> frame;
    CreateObjectByIid(kMainWebCtrl, ISkribFrame::kIid, frame.PutVoid());
    return frame;
  }

  std::map<ESKFRAME_TYPE, ComPtr<ISkribFrame>> frames_;
  Subscription tab_;
};

SKRIB_OBJECT_ENTRY(CSkribContainerFrame);

namespace shell {
ComPtr<ISkribContainerFrame> MakeContainerFrame() { return com::Make<CSkribContainerFrame>(); }
}  // namespace shell
