// The operations member whose content is a web page of the service's own site.
// It shows once the page's script says it has loaded; the page may ask for the
// host's version and, when it comes from the banner's own site, for the user's
// signed identity.

#include <algorithm>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/com/object.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/webkit.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"
#include "platform/services/url.h"
#include "ui/pages/home_items/operate_member.h"
#include "ui/shell/api/shell_evt.h"

namespace operate {

namespace {

constexpr char16_t kLogTag[] = u"Skrib|Banner";
constexpr LONG kMaxWidth = 265;
constexpr const char16_t* kScriptNames[] = {u"GetIMVersion", u"GetUserInfo", u"LoadFinish"};

bool SameName(std::u16string_view a, std::u16string_view b) { return CMVStringW(a).CompareNoCase(b) == 0; }

// "scheme://host[:port]" of an address; empty for one without.
std::u16string SiteOf(std::u16string_view url) {
  const std::size_t scheme = url.find(u"://");
  if (scheme == std::u16string_view::npos) return {};
  const std::size_t end = url.find_first_of(u"/?#", scheme + 3);
  return CMVStringW(url.substr(0, end == std::u16string_view::npos ? url.size() : end)).MakeLower();
}

}  // namespace

class CMVBannerItemCtrl final : public CMemberBase<> {
 public:
  // Shares its class id with the ad item, which that id creates.
  static constexpr CLSID kClsid = "B793AA6E-2CB0-4DFA-BA75-10B3F4D9B086"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadMember(u"BannerItemCtrl", parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"TopPanel", &top_) || !lw::FindChildAs(self, u"WebkitFrame", &frame_) ||
        !lw::FindChildAs(self, u"SkribBannerWebkitCtrl", &web_)) {
      return E_FAIL;
    }
    SizeBy(frame_.get(), Margins::kCounted);
    events_.Connect(close_.get(), ControlEvent::kClick, &CMVBannerItemCtrl::OnClose);
    web_->RegisterScriptNames(kScriptNames, static_cast<DWORD>(std::size(kScriptNames)), lw::webkit::kNamesAllFrames);
    web_->SetScriptHandler(handler_.get());
    CFmtString fmt;
    fmt.PropertyStr(u"WebRoot", Util::URL::GetWebRoot());
    fmt.PropertyDWord(u"UIN", Util::Contact::GetSelfUin());
    fmt.PropertyStr(u"KEY", Util::Misc::Get32ByteValueAddedSign());
    fmt.PropertyDWord(u"LANG", MVI18N::GetLCID());
    start_url_ = fmt.DoFormat(LoadPluginString(u"Skrib_URL_Banner_Ctrl"));
    web_->Navigate(start_url_);
    if (parent) {
      parent_ = parent;
      parent_msgs_.Attach(parent);
      parent_msgs_.AddMsgHandler(parent, FrameEvent::kSizeChanged, &CMVBannerItemCtrl::OnParentSize);
    }
    handler_->owner = this;
    home_->owner = this;
    return S_OK;
  }
  HRESULT Destroy() override {
    handler_->owner = nullptr;
    home_->owner = nullptr;
    events_.DisconnectAll();
    parent_msgs_.DetachAll();
    if (web_) web_->SetScriptHandler(nullptr);
    web_.Reset();
    return CMemberBase::Destroy();
  }

  HRESULT OnScriptCall(std::u16string_view name, VARIANT* result) {
    if (SameName(name, u"GetIMVersion")) {
      SKLOG(3, kLogTag, u"%s", u"JS:GetIMVersion");
      if (result) {
        result->vt = VT_UI4;
        result->ulVal = GetIMVersionNumber();
      }
    } else if (SameName(name, u"LoadFinish")) {
      SKLOG(3, kLogTag, u"%s", u"JS:LoadFinish");
      OnLoadFinish();
    } else if (SameName(name, u"GetUserInfo")) {
      SKLOG(3, kLogTag, u"%s", u"JS:GetUserInfo");
      // The user's identity goes only to pages of the banner's own site.
      std::u16string caller;
      if (result && SUCCEEDED(web_->GetCallerAddress(&caller)) && !caller.empty() &&
          SiteOf(caller) == SiteOf(start_url_)) {
        CMVStringW info;
        info.Format(u"uin=%u&client_key=%s", Util::Contact::GetSelfUin(),
                    Util::Misc::Get32ByteValueAddedSign().c_str());
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(info.c_str());
      }
    }
    return S_OK;
  }
  void SwitchTap(bool shown) {
    if (!web_) return;
    CMVBSTR arg(shown ? u"TRUE" : u"FALSE");
    BSTR args[] = {arg.get()};
    web_->InvokeScriptFunction(u"SwitchTap", 1, args);
  }

 private:
  class Handler final : public com::Object<ILWWebKitHandler> {
   public:
    CMVBannerItemCtrl* owner = nullptr;
    HRESULT Invoke(std::u16string_view name, DISPPARAMS*, VARIANT* result) override {
      return owner ? owner->OnScriptCall(name, result) : S_OK;
    }
  };
  class HomeEars final : public com::Object<ISkribHomePageEvt> {
   public:
    CMVBannerItemCtrl* owner = nullptr;
    HRESULT OnShowHomePage() override {
      if (owner) owner->SwitchTap(true);
      return S_OK;
    }
    HRESULT OnHideHomePage() override {
      if (owner) owner->SwitchTap(false);
      return S_OK;
    }
    HRESULT OnHideSkribAD() override { return S_OK; }

   private:
    Subscription sub_ = Listen<ISkribHomePageEvt>(this);
  };

  // The page has loaded: the banner shows and tells the area.
  void OnLoadFinish() {
    SetHidden(FALSE);
    RaiseReady(kKindWebBanner);
  }
  LRESULT OnParentSize(LWEvent*, BOOL*) {
    SIZE parent{}, panel{};
    if (!parent_ || FAILED(QueryAs<ILWFrame>(parent_.get())->GetSize(&parent))) return 0;
    top_->GetSize(&panel);
    top_->SetAutoWidth(FALSE);
    top_->SetSize(std::min(parent.cx, kMaxWidth), panel.cy);
    return 0;
  }
  void OnClose(IMVData* click) { Close(u"0x80034c6", click); }

  std::u16string start_url_;
  ComPtr<ILWFrame> top_, frame_;
  ComPtr<ILWWebKit> web_;
  ComPtr<ILWElement> parent_;
  CControlEventSink<CMVBannerItemCtrl> events_{this};
  CControlMsgSink<CMVBannerItemCtrl> parent_msgs_{this};
  ComPtr<Handler> handler_ = com::Make<Handler>();
  ComPtr<HomeEars> home_ = com::Make<HomeEars>();
};

ComPtr<ISkribItemCtrl> MakeWebBanner() { return ComPtr<ISkribItemCtrl>(com::Make<CMVBannerItemCtrl>().get()); }

SKRIB_OBJECT_ENTRY(CMVBannerItemCtrl);

}  // namespace operate
