// The head tip of the main web page: a small web page, whose address the page gives,
// inside the host's tip window. A new page element comes with every tip and goes
// when the tip closes.

#include <string>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/webkit.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/profile/api/tips_mgr.h"
#include "ui/profile/tips/tip_values.h"
#include "ui/profile/tips/webkit_tips_ctrl.h"
#include "web/api/webkit_bridge.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribHeadTips.xml|SkribWebKitHeadTips";
constexpr char16_t kPageLayout[] = u"\\Skrib\\SkribHeadTips.xml|SkribWebKitHeadCtrl";
constexpr char16_t kTag[] = u"Skrib|HeadTips";
inline constexpr Key<std::u16string> kAddress{u"strHeadTipsURL"};

}  // namespace

class CSkribWebKitTipsCtrl final
    : public com::Containable<TipValues<lw::CLWControlImpl<ISkribTipsCtrl, lw::FwdCalcSize>>> {
 public:
  using Base = TipValues<lw::CLWControlImpl<ISkribTipsCtrl, lw::FwdCalcSize>>;
  static constexpr CLSID kClsid = "0064CEA8-7DAA-4D71-B160-7D44C24C9751"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    SKLOG(3, u"SkribWebKitHeadTipsCtrl|SetCookie", u"Page Create");
    if (!parent) return E_INVALIDARG;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"WebKitPanel", &panel_)) return E_FAIL;
    return S_OK;
  }

  HRESULT Destroy() override {
    OnTipClosed();
    panel_.Reset();
    return Base::Destroy();
  }

  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    if (!panel_ || !out) return E_FAIL;
    return panel_->GetSize(out);
  }

  HRESULT SetUin(DWORD uin) override {
    if (uin == uin_) {
      SKLOG(3, kTag, u"与ctrl为相同的uin：%lu", uin);
      same_uin_ = TRUE;
      return S_OK;
    }
    SKLOG(3, kTag, u"此时的控件的uin为%lu", uin_);
    SKLOG(3, kTag, u"新赋给的uin为%lu", uin);
    same_uin_ = FALSE;
    uin_ = uin;
    return S_OK;
  }

  HRESULT SetData(DWORD uin, DWORD source, IMVData* profile) override {
    if (source != kTipSourceWebPage) {
      SKLOG(3, kTag, u"dwTipSource类型不对, 直接返回。");
      return S_OK;
    }
    if (uin != uin_) {
      SKLOG(3, kTag, u"为不同的uin,直接返回");
      return S_OK;
    }
    LoadPage(profile);
    return S_OK;
  }

  HRESULT OnTipClosed() override {
    bridge_.SetWebKit(nullptr);
    if (ComPtr<ILWWebKit> page = std::move(page_)) page->Destroy();
    return S_OK;
  }

 private:
  void LoadPage(IMVData* profile) {
    bool changed = false;
    if (!page_) {
      changed = true;
      ComPtr<ILWWebKit> page;
      if (SUCCEEDED(CreateXtmlWebKitElement(GetXtmlPathPrefix() + kPageLayout, page.Put(),
                                            panel_.As<ILWElement>().get(), nullptr)) &&
          page) {
        page_ = page;
        // The page answers the main web page's calls; no start address is given, so an
        // address the script chose gets the login keys only on the service's own sites.
        bridge_.SetWebKit(page_.get());
        bridge_.PrepareWebKit();
      }
    }
    std::u16string address;
    if (profile) profile->Get(kAddress, &address);
    if (address != address_) {
      address_ = address;
      changed = true;
    }
    if (changed && page_) page_->Navigate(address_);
  }

  CSkribWebKitBridge bridge_;
  ComPtr<ILWWebKit> page_;
  DWORD uin_ = 0;
  BOOL same_uin_ = FALSE;
  std::u16string address_;
  ComPtr<ILWPanel> panel_;
};
SKRIB_OBJECT_ENTRY(CSkribWebKitTipsCtrl);

ComPtr<ILWControl> MakeWebKitTipsCtrl() {
  auto card = com::Make<CSkribWebKitTipsCtrl>();
  return card ? QueryAs<ILWControl>(card->Identity()) : nullptr;
}
