// The main web page: which address its web-kit control loads, the login cookies it
// sends first, the background preload and the freeing of a hidden page.

#include "web/api/main_web_ctrl.h"

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/users/api/user_api.h"
#include "media/api/music_mgr.h"
#include "media/api/music_player_evt.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"
#include "platform/services/main_panel.h"
#include "platform/taskline/mv_timer.h"
#include "social/api/input_logic_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/shell/api/first_loader.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/shell_evt.h"
#include "web/api/script_args.h"
#include "web/api/webkit_bridge.h"

namespace {

constexpr char16_t kCookieTag[] = u"Skrib|SetCookie";
constexpr char16_t kPreloadTag[] = u"Skrib|Preload";
constexpr int kLogLevel = 3;
constexpr char16_t kPageLayout[] = u"\\Skrib\\SkribMainFrame.xml|MainWebKitPage";
constexpr char16_t kWebKitLayout[] = u"\\Skrib\\SkribMainFrame.xml|MainWebKitCtrl";
constexpr GUID kFrameOpenedEvent = "C5BD2C3A-2DCD-45AB-8A35-7D33A7E12144"_guid;
constexpr GUID kSkribPage = "131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A"_guid;
// A hidden tab keeps its browser this long.
constexpr DWORD kIdleMs = 300000;
constexpr DWORD kIdleTimer = 0;
constexpr DWORD kKeyF5 = 116;
constexpr DWORD kOfflineStatus = 20;
// Framework notices the page keeps from its inner control.
constexpr DWORD kSwallowedEvents[] = {107, 108, 114};
constexpr std::u16string_view kSuperKey = u"bufAuthgate2SuperKey";

std::u16string NarrowKey(IMVLoginKeyService* keys, std::u16string_view name, bool* ok) {
  MVBuffer bytes;
  *ok = keys && SUCCEEDED(keys->GetKeyBuffer(name, &bytes));
  return *ok ? std::u16string(bytes.begin(), bytes.end()) : std::u16string();
}

}  // namespace

class CSkribMainWebCtrl;

// The tab's events reach the page through a sink of its own: the page's frame side has an operation of the same
// name that does nothing.
class TabSink final : public com::Object<ISkribMainTabEvt>, public detail::OwnerLink<CSkribMainWebCtrl> {
 public:
  explicit TabSink(CSkribMainWebCtrl* owner) : detail::OwnerLink<CSkribMainWebCtrl>(owner) {}
  HRESULT OnSkribTabSelected(BOOL selected) override;
  HRESULT OnScrollHappen() override { return S_OK; }
};

class CSkribMainWebCtrl final
    : public lw::CLWControlImpl<ISkribMainWebCtrl, CSkribPageIdentity, ISkribMusicPlayerEvt, IMVTimerCallback>,
      public CSkribWebKitBridge {
 public:
  static constexpr CLSID kClsid = kSkribMainWebCtrlClsid;

  CSkribMainWebCtrl() {
    music_ = Listen<ISkribMusicPlayerEvt>(this);
    tabs_ = Subscription(ISkribMainTabEvt::kIid, static_cast<ISkribMainTabEvt*>(tab_sink_.get()));
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    SKLOG(kLogLevel, kCookieTag, u"Page Create");
    if (!parent) return E_INVALIDARG;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kPageLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"MainPanel", &main_panel_) ||
        !lw::FindChildAs(SelfFrame(), u"WebKitPanel", &webkit_panel_) ||
        !lw::FindChildAs(SelfFrame(), u"MusicPanel", &music_panel_))
      return E_FAIL;
    StartFirstLoads(init);
    if (IsTabShowing()) {
      SKLOG(kLogLevel, kPreloadTag, u"the tab is shown: the main page loads now");
      NavigateMainPage();
      return S_OK;
    }
    SKLOG(kLogLevel, kPreloadTag, u"the tab was made in the background");
    MVTimer::SetTimeout(kIdleMs, this, kIdleTimer);
    auto_created_ = TRUE;
    const BOOL preload = SKCommon::API::GetSettingBool(u"bPreLoad", FALSE);
    const BOOL web = SKCommon::API::GetSettingBool(u"bWebShow", FALSE);
    if (preload && web) FireReport(u"0X8003991");
    if (preload) {
      SKLOG(kLogLevel, kPreloadTag, u"the web page is preloaded");
      NavigateMainPage();
    } else {
      SKLOG(kLogLevel, kPreloadTag, u"the page's resources are preloaded");
      PreloadResources();
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    MVTimer::EraseTimerCallback(this, kIdleTimer);
    if (first_loads_) {
      first_loads_ = FALSE;
      first_loader_.Reset();
    }
    DropWebKit();
    music_ = Subscription();
    tabs_ = Subscription();
    tab_sink_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event) {
      const DWORD id = static_cast<DWORD>(event->id);
      const bool f5 = (event->id == FrameEvent::kKeyDown || event->id == FrameEvent::kKeyUp) &&
                      static_cast<DWORD>(event->x) == kKeyF5 &&
                      Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == kOfflineStatus;
      const bool swallowed =
          std::find(std::begin(kSwallowedEvents), std::end(kSwallowedEvents), id) != std::end(kSwallowedEvents);
      if ((f5 || swallowed) && handled) {
        *handled = TRUE;
        if (result) *result = 0;
      }
    }
    ComPtr<ILWEventHandler> own = QueryAs<ILWEventHandler>(inner());
    return own ? own->OnFilterEvent(sender, event, handled, result) : S_OK;
  }

  // ISkribFrame: the page hears the tab by itself.
  HRESULT OnSkribTabSelected(BOOL) override { return S_OK; }

  // ISkribMainWebCtrl
  HRESULT GetValue(DWORD* value) override {
    if (value) *value = value_;
    return S_OK;
  }
  HRESULT SetValue(DWORD value) override {
    value_ = value;
    return S_OK;
  }
  HRESULT GetPair(DWORD* first, DWORD* second) override {
    if (first) *first = pair_[0];
    if (second) *second = pair_[1];
    return S_OK;
  }
  HRESULT SetPair(DWORD first, DWORD second) override {
    pair_[0] = first;
    pair_[1] = second;
    return S_OK;
  }
  HRESULT GetText(BSTR* text) override {
    if (text) *text = SysAllocString(text_.c_str());
    return S_OK;
  }
  HRESULT SetText(LPCWSTR text) override {
    text_ = text ? std::u16string(text) : std::u16string();
    return S_OK;
  }

  // The tab's events (through the sink)
  HRESULT OnTabSelected(BOOL selected) {
    if (selected) {
      MVTimer::EraseTimerCallback(this, kIdleTimer);
      if (auto_created_) {
        FireReport(u"0X8003990");
        auto_created_ = FALSE;
      }
    } else {
      MVTimer::SetTimeout(kIdleMs, this, kIdleTimer);
    }
    return NavigateMainPage();
  }

  // ISkribMusicPlayerEvt
  HRESULT OnNotifyPlayMusic() override {
    auto music = Util::Core::GetService<ISkribMusicMgr>();
    if (!music) return E_FAIL;
    ComPtr<ILWControl> player;
    if (FAILED(music->GetMiniPlayer(music_panel_.get(), player.Put())) || !player) return E_FAIL;
    return player->SetHidden(FALSE);
  }
  HRESULT OnShowRepairMusicdllTips() override { return S_OK; }

  // IMVTimerCallback: a tab hidden this long gives its browser back.
  HRESULT OnTimer(DWORD id) override {
    MVTimer::EraseTimerCallback(this, id);
    if (id == kIdleTimer && !SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE)) {
      SKLOG(kLogLevel, kPreloadTag, u"the hidden page's browser is freed");
      DropWebKit();
    }
    return S_OK;
  }

 protected:
  ~CSkribMainWebCtrl() override = default;

 private:
  void StartFirstLoads(IMVData* init) {
    ComPtr<IMVData> scene;
    if (init) scene = init->GetObject<IMVData>(u"pDataScene");
    auto input_logic = Util::Core::GetService<ISkribInputLogicMgr>();
    if (!input_logic) return;
    FireGuidEvent(kFrameOpenedEvent, 0, 1);
    input_logic->UpdateRecentContacts(scene.get());
    first_loader_ = shell::StartFirstLoader(scene.get());
    if (first_loader_) first_loads_ = TRUE;
  }

  static bool IsTabShowing() {
    DWORD state = kTabAbsent;
    const CMVBSTR page(com::GuidToString(kSkribPage));
    for (const ComPtr<IMainPanelTabMgr>& tabs : CollectExtensions<IMainPanelTabMgr>(u"GetTabButton")) {
      ComPtr<IMainPanelTabButton> button;
      if (SUCCEEDED(tabs->GetTabButton(page.get(), button.Put())) && button) {
        button->GetTabState(&state);
        break;
      }
    }
    return state == kTabSelected || state == kTabSelectedByCode || state == kTabSelectedAtStart;
  }

  void DropWebKit() {
    if (ILWWebKit* web = webkit()) {
      ComPtr<ILWWebKit> hold(web);
      web->SetScriptHandler(nullptr);
      QueryAs<ILWElement>(web)->Destroy();
    }
    SetWebKit(nullptr);
  }

  bool EnsureWebKit() {
    if (webkit()) return true;
    ComPtr<ILWWebKit> web;
    if (FAILED(CreateXtmlWebKitElement(GetXtmlPathPrefix() + kWebKitLayout, web.Put(),
                                       QueryAs<ILWElement>(webkit_panel_.get()).get(), nullptr)))
      return false;
    SetWebKit(web.get());
    return true;
  }

  HRESULT NavigateMainPage() {
    if (webkit() && !navigation_pending_) return S_OK;
    EnsureWebKit();
    navigation_pending_ = FALSE;
    if (!webkit() || !script_handler()) return S_OK;
    Load(u"URL_WEB_MAIN_PAGE_AUTHGATE", u"URL_WEB_NOT_REG_AUTHGATE", u"URL_WEB_MAIN_PAGE_NOAUTHGATE",
         u"URL_WEB_NOT_REG_NOAUTHGATE", false);
    return S_OK;
  }

  HRESULT PreloadResources() {
    navigation_pending_ = TRUE;
    EnsureWebKit();
    if (!webkit() || !script_handler()) return S_OK;
    Load(u"URL_WEB_SOURCE_PRELOAD", u"URL_WEB_SOURCE_PRELOAD", u"URL_WEB_SOURCE_PRELOAD", u"URL_WEB_SOURCE_PRELOAD",
         true);
    return S_OK;
  }

  // Cookies first, then the address: the hop address when the session has no web key.
  void Load(const char16_t* hop_reg, const char16_t* hop_unreg, const char16_t* direct_reg,
            const char16_t* direct_unreg, bool log_first) {
    PrepareWebKit();
    const DWORD uin = Util::Contact::GetSelfUin();
    const CFmtString props = webbridge::PageProperties();
    auto keys = Util::Core::GetService<IMVLoginKeyService>();
    const bool registered = SKUser::API::IsRegSkrib(0) != 0;
    std::u16string address, logged;
    if (keys) {
      bool have_key = false;
      const std::u16string skey = NarrowKey(keys.get(), kLoginKeyWeb, &have_key);
      if (!have_key) {
        const char16_t* key = registered ? hop_reg : hop_unreg;
        address = webbridge::BundleAddress(key, &props);
        logged = std::u16string(LoadPluginString(key).c_str());
      } else {
        address = webbridge::BundleAddress(registered ? direct_reg : direct_unreg);
        logged = address;
        SetLoginCookies(keys.get(), address, uin, skey);
      }
    }
    SetStartAddress(address);
    if (log_first) SKLOG(kLogLevel, kPreloadTag, u"loads %s", logged.c_str());
    webkit()->Navigate(address);
    if (!log_first) SKLOG(kLogLevel, kPreloadTag, u"loads %s", logged.c_str());
  }

  void SetLoginCookies(IMVLoginKeyService* keys, const std::u16string& address, DWORD uin, const std::u16string& skey) {
    std::u16string uin_text = u"o";
    uin_text += CMVStringW::FromUInt32(uin).c_str();
    ILWWebKit* web = webkit();
    const std::u16string site(LoadPluginString(u"URL_ZIMO_COM").c_str());
    web->SetCookie(address, u"uin", uin_text, site, u"/");
    web->SetCookie(address, u"skey", skey, site, u"/");
    SKLOG(kLogLevel, kCookieTag, u"uin cookie %s", uin_text.c_str());
    bool ok = false;
    const std::u16string super = NarrowKey(keys, kSuperKey, &ok);
    if (ok && !super.empty()) {
      const std::u16string gate(LoadPluginString(u"URL_AUTHGATE_ZIMO_COM").c_str());
      web->SetCookie(address, u"superuin", uin_text, gate, u"/");
      web->SetCookie(address, u"superkey", super, gate, u"/");
    }
    const std::u16string t_site(LoadPluginString(u"URL_T_ZIMO_COM").c_str());
    const std::u16string p_skey = NarrowKey(keys, t_site, &ok);
    if (ok && !p_skey.empty()) {
      web->SetCookie(address, u"p_uin", uin_text, t_site, u"/");
      web->SetCookie(address, u"p_skey", p_skey, t_site, u"/");
    }
  }

  ComPtr<ILWControl> main_panel_, webkit_panel_;
  ComPtr<ILWFrame> music_panel_;
  ComPtr<IUnknown> first_loader_;
  BOOL first_loads_ = FALSE;
  BOOL auto_created_ = FALSE;
  BOOL navigation_pending_ = TRUE;
  DWORD value_ = 0;
  DWORD pair_[2] = {0, 0};
  std::u16string text_;
  CCallbackSinkHolder<TabSink> tab_sink_{this};
  Subscription music_, tabs_;
};

HRESULT TabSink::OnSkribTabSelected(BOOL selected) { return Forward(&CSkribMainWebCtrl::OnTabSelected, selected); }

SKRIB_OBJECT_ENTRY(CSkribMainWebCtrl);
SKRIB_LW_CLASS(CSkribMainWebCtrl, u"SkribMainWebCtrl");
