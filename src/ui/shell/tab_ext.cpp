// How the host's main panel reaches the microblog: the tab and the frame under it,
// the tab list and setting-center entries, the open-service tip, and the refresh of
// those entries when the account or its rights change.

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/scene_data.h"
#include "core/api/service.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/notify/api/host_notify.h"
#include "core/panel/api/panel_state.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "data/api/permission_info.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/host_state_evt.h"
#include "platform/services/main_panel.h"
#include "platform/services/skrib_extension_provider.h"
#include "timeline/api/msg_page_logic.h"
#include "ui/base/api/layout_loading.h"
#include "ui/shell/api/data_report.h"
#include "ui/shell/api/frames.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/shell_evt.h"
#include "ui/shell/extension_item.h"
#include "ui/shell/open_service_tip.h"
#include "ui/shell/tab_settings.h"

namespace {

constexpr GUID kPreloadVisibleEvent = "9A4483C4-50D1-43BF-A136-5C0C6EFA6D74"_guid;
// The home timeline logic lives as long as the tab extension; the home page creates it by the same id and so takes
// the same one.
constexpr GUID kHomeLogicClass = ISkribHomePageLogic::kIid;
constexpr GUID kLoginChangePoint = "85F2356C-07B9-4B05-AF9A-1420C79B98A5"_guid;
constexpr GUID kLoginChangeTarget = "00000000-0000-0000-0000-000000000BC1"_guid;

// Handed to the host under nSecond: the first value for a registered user when bWebShow is off,
// the second when it is on together with one of the preload settings.
constexpr DWORD kLoadAfterSeconds = 10, kPreloadAfterSeconds = 70;
constexpr DWORD kClientTab = 50002646, kClientTabAtStart = 50002677;

inline constexpr Key<std::u16string> kTexture{u"texture"};
inline constexpr Key<std::u16string> kReportId{u"reportId"};
inline constexpr Key<std::u16string> kToolTip{u"toolTip"};
inline constexpr Key<std::u16string> kPushedLogo{u"pushedLogoConfig"};
inline constexpr Key<std::u16string> kUnpushedLogo{u"unpushedLogoConfig"};
inline constexpr Key<bool> kHighlight{u"bHighlight"};
inline constexpr Key<INT> kSecond{u"nSecond"};
inline constexpr Key<bool> kNoMenuButton{u"bNoMenuButton"};

std::u16string SkribPageName() { return com::GuidToString(MainPanelPage::ID::guidSkrib); }

// Decides both the logo of the unselected tab button and its highlight flag, so the two cannot
// disagree.
bool AnythingHighlighted() {
  return SKMsg::API::IsHomeButtonHighlight() || SKMsg::API::IsAtMeButtonHighlight() ||
         SKCommon::API::IsSquareButtonHighlight() || SKCommon::API::IsAllMenuButtonHighlight(nullptr, nullptr) ||
         SKMsg::API::IsSystemNoticeHighlight();
}

}  // namespace

/// The tab button and the frame under it; follows whether the tab is in front.
class SkribTabPagePart final : public com::Object<IActivePageEvt> {
 public:
  HRESULT Init() {
    // Both callbacks capture this object, while the host may hold its own reference to the item
    // that Answer gave out. Uninit therefore has to unbind them.
    item_->Bind([this](IMVData** out) { return GetTabButtonInfo(out); },
                [this](ILWFrame* parent, IUnknown** out) { return CreatePageFrame(parent, out); });
    active_ = Listen<IActivePageEvt>(this);
    // The check keeps an existing logic object when Init runs again. Uninit releases this
    // reference, and the next Init creates the object anew.
    if (!home_logic_ && !CreateObjectByIid(kHomeLogicClass, IUnknown::kIid, home_logic_.PutVoid())) return E_FAIL;
    return S_OK;
  }
  void Uninit() {
    item_->Unbind();
    active_.End();
    home_logic_.Reset();
  }

  bool Answer(REFIID point, REFCLSID instance, void** out) {
    if (point != kMainPanelPagePoint || instance != MainPanelPage::ID::guidSkrib) return false;
    *out = static_cast<IHostExtensionItem*>(item_.get());
    // The raw pointer in the out parameter carries a reference that the caller must release, so
    // one is added here.
    item_->AddRef();
    return true;
  }

  // IActivePageEvt
  HRESULT OnPageAdded(BSTR) override { return S_OK; }
  HRESULT OnPageRemoved(BSTR) override { return S_OK; }
  HRESULT OnActivePageChanged(BSTR page) override {
    const BOOL selected = CMVBSTR(page).View() == SkribPageName() ? TRUE : FALSE;
    // The host reports page changes among its other pages too; comparing with the stored flag lets
    // only a real change of this tab through. Going from one foreign page to another leaves it
    // FALSE and returns here.
    if (selected == (SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE) ? TRUE : FALSE)) return S_OK;
    // Stored before the event fires, so a listener that reads the flag sees the new state. The
    // page manager is one of the listeners and starts its scroll report from this event.
    SKCommon::API::SetTempBool(u"bSkribTabSelected", selected);
    FireNamed(u"OnSkribTabSelected", &ISkribMainTabEvt::OnSkribTabSelected, selected);
    if (selected) shell::SendRBDataReport(0x80032B3, u"4005", 9, 0, 0, 0, 0, 0, 2);
    return S_OK;
  }

 private:
  HRESULT GetTabButtonInfo(IMVData** out) {
    if (!out) return E_INVALIDARG;
    auto frames = Util::Core::GetService<ISkribMainFrameMgr>();
    if (!frames) return E_FAIL;
    // Starts as TRUE, so if the manager leaves it unwritten, no button is described. A hidden tab
    // is not an error: the method succeeds and leaves the out parameter untouched.
    BOOL hidden = TRUE;
    frames->RefreshFrame(&hidden, nullptr);
    if (hidden) return S_OK;
    // The host may ask for the button many times; the report and the event go out only the first
    // time it is visible.
    if (first_visible_) {
      first_visible_ = false;
      FireReport(u"0x80023b8");
      FireGuidEvent(kPreloadVisibleEvent, 0, 0);
    }
    ComPtr<IMVData> info = Util::Data::CreateMVData();
    if (!info) return S_OK;
    info->Set(kTexture, GetResPathPrefix() + u"Skrib\\Skrib_TabBtn_Normal.png");
    info->Set(kReportId, std::u16string(u"743201CD-E064-407e-A62E-F067D2774A79"));
    info->Set(kToolTip, std::u16string(LoadPluginString(u"Skrib_ContactPanel_Tip")));
    info->Set(kPushedLogo, std::u16string(u"com.mirevo.skrib:MainPanelTabButton_Skrib"));
    const bool lit = AnythingHighlighted();
    info->Set(kUnpushedLogo, std::u16string(lit ? u"com.mirevo.skrib:MainPanelTabButton_Skrib_UnSel_Msg"
                                                : u"com.mirevo.skrib:MainPanelTabButton_Skrib_UnSel"));
    info->Set(kHighlight, lit);
    const int web = SKCommon::API::GetSettingBool(u"bWebShow", FALSE);
    const int preload = SKCommon::API::GetSettingBool(u"bPreLoad", FALSE);
    const int source_preload = SKCommon::API::GetSettingBool(u"bSourcePreLoad", FALSE);
    SKLOG(3, u"Skrib|Preload", u"webShow = %d, Preload=%d, SourceLoad=%d", web, preload, source_preload);
    // With bWebShow off, a registered user gets 10 seconds and an unregistered one gets no
    // nSecond. With it on, either preload setting gives 70 seconds, and with neither the field is
    // left out again.
    if (!web) {
      if (SKUser::API::IsRegSkrib(0)) {
        SKLOG(3, u"Skrib|Preload", u"the microblog loads in %lu seconds", kLoadAfterSeconds);
        info->Set(kSecond, INT{kLoadAfterSeconds});
      }
    } else if (preload || source_preload) {
      SKLOG(3, u"Skrib|Preload", u"the microblog loads in %lu seconds", kPreloadAfterSeconds);
      info->Set(kSecond, INT{kPreloadAfterSeconds});
      // Remembered until CreatePageFrame finds the tab selected at start; opening the tab in
      // another way does not use it up.
      preload_report_pending_ = true;
    }
    info->Set(kNoMenuButton, true);
    *out = info.Detach();
    return S_OK;
  }

  HRESULT CreatePageFrame(ILWFrame* parent, IUnknown** out) {
    if (!parent || !out) return E_INVALIDARG;
    auto frames = Util::Core::GetService<ISkribMainFrameMgr>();
    if (!frames) return E_FAIL;
    // A second request gets the existing container as long as the frame manager still has one;
    // only when it is gone does the code below build a new frame.
    if (frame_created_) {
      ComPtr<ISkribContainerFrame> container;
      HRESULT hr = frames->GetContainerFrame(container.Put());
      if (container) {
        *out = ComPtr<IUnknown>(QueryAs<IUnknown>(container.get())).Detach();
        return hr;
      }
      frame_created_ = false;  // it went with the main panel it was made in: this panel makes its own
    }
    // Keeps this value when no provider knows the button, which leads to the main-frame scene
    // below.
    DWORD state = kTabAbsent;
    const CMVBSTR name(SkribPageName());
    // The first provider that returns the button decides; later ones are not asked.
    for (const ComPtr<IMainPanelTabMgr>& tabs : CollectExtensions<IMainPanelTabMgr>(u"GetTabButton")) {
      ComPtr<IMainPanelTabButton> button;
      if (SUCCEEDED(tabs->GetTabButton(name.get(), button.Put())) && button) {
        button->GetTabState(&state);
        break;
      }
    }
    ComPtr<IMVData> scene;
    // The scene tells the new frame how it was opened: selected at start, selected later by the
    // user or by code, or, for the remaining states, from the main frame and not from the tab.
    if (state == kTabSelectedAtStart) {
      Util::Skrib::CreateSceneData(scene.Put(), ESKPAGE_MAINPANEL_TAB, SKMsg::ECLIENT_TYPE{kClientTabAtStart});
      if (preload_report_pending_) {
        FireReport(u"0X800398F");
        preload_report_pending_ = false;
      }
    } else if (state == kTabSelected || state == kTabSelectedByCode) {
      Util::Skrib::CreateSceneData(scene.Put(), ESKPAGE_MAINPANEL_TAB, SKMsg::ECLIENT_TYPE{kClientTab});
    } else {
      Util::Skrib::CreateSceneData(scene.Put(), ESKPAGE_MAINFRAME, SKMsg::ECLIENT_TYPE{kClientTab});
    }
    // The frame manager chooses between the native frame and the web page.
    ComPtr<ISkribContainerFrame> frame;
    // Success without a frame counts as failure too, so frame_created_ is set only when there is
    // something to return.
    if (FAILED(frames->CreateMainFrame(QueryAs<ILWElement>(parent).get(), frame.Put(), scene.get())) || !frame) {
      return E_FAIL;
    }
    frame_created_ = true;
    *out = ComPtr<IUnknown>(QueryAs<IUnknown>(frame.get())).Detach();
    return S_OK;
  }

  ComPtr<shell::CHostExtensionItem> item_ = com::Make<shell::CHostExtensionItem>();
  bool frame_created_ = false;
  bool first_visible_ = true;
  bool preload_report_pending_ = false;
  ComPtr<IUnknown> home_logic_;
  Subscription active_;
};

/// Tells the host to refresh the microblog's entries when the host's state or the login rights change.
class SkribStateRefreshPart final : public com::Object<IHostStateEvt, ISkribPermissionEvt> {
 public:
  HRESULT Init() {
    bound_ = true;
    permissions_ = Listen<ISkribPermissionEvt>(this);
    return S_OK;
  }
  // The permission subscription ends here, but the host may still hold the reference from Answer;
  // the cleared flag makes such late state calls return E_UNEXPECTED.
  void Uninit() {
    bound_ = false;
    permissions_.End();
  }
  // Host state events arrive through this extension point rather than through Listen, so Init
  // subscribes only to the permission events.
  bool Answer(REFIID point, void** out) {
    if (point != IHostStateEvt::kIid) return false;
    *out = static_cast<IHostStateEvt*>(this);
    AddRef();
    return true;
  }

  // IHostStateEvt
  HRESULT OnStateChanged(BYTE type, DWORD, DWORD) override { return OnHostState(type); }
  HRESULT OnReserved() override { return E_NOTIMPL; }
  HRESULT OnStateApplied(BYTE type, DWORD, DWORD) override { return OnHostState(type); }

  // ISkribPermissionEvt
  HRESULT OnGrayPermissionInfoUpdateEvt(IMVArray*) override { return S_OK; }
  HRESULT OnSelfPermissionInfoUpdateEvt(IMVArray*) override { return S_OK; }
  HRESULT OnWhetherSyncPersonalSignUpdateEvt(BOOL) override { return S_OK; }
  HRESULT OnLoginPermissionUpdateEvt(IMVData*) override {
    NotifyHotKeySettingChanged();
    NotifyPluginCoreExtension(&kLoginChangePoint, &kLoginChangeTarget, u"default", nullptr);
    return S_OK;
  }

 private:
  // Serves both OnStateChanged and OnStateApplied, so a change that the host sends through both
  // refreshes the entries twice. Types other than settings and account are ignored.
  HRESULT OnHostState(BYTE type) {
    if (!bound_) return E_UNEXPECTED;
    if (type == kHostStateSettings) {
      NotifyHotKeySettingChanged();
    } else if (type == kHostStateAccount && !SKUser::API::IsRegSkrib(0) &&
               !SKPermission::API::IsLimitUserRight(nullptr, nullptr, 0)) {
      NotifyHotKeySettingChanged();
    }
    return S_OK;
  }

  bool bound_ = false;
  Subscription permissions_;
};

// Joins the four parts into one provider: it passes the service's start and end on to them and
// lets them answer the host's requests for extensions.
class CSkribExt final : public com::Containable<Service<ISkribExtensionProvider>> {
 public:
  static constexpr CLSID kClsid = "B1E61A60-0AC7-469A-96D6-5EDABBAB04A2"_guid;

  HRESULT OnInit() override {
    // The first part that fails stops the start, and the parts after it are not initialised.
    if (FAILED(page_->Init())) return E_FAIL;
    if (FAILED(settings_.Init())) return E_FAIL;
    if (FAILED(tip_.Init())) return E_FAIL;
    return refresh_->Init();
  }
  HRESULT OnExit() override {
    page_->Uninit();
    settings_.Uninit();
    tip_.Uninit();
    refresh_->Uninit();
    return S_OK;
  }
  HRESULT GetExtension(REFIID point, REFCLSID instance, DWORD_PTR, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The parts are asked in turn, and the first that knows the point fills the out parameter with
    // a reference for the caller. The tip part is not asked, since it works from events alone.
    if (page_->Answer(point, instance, out) || settings_.Answer(point, out) || refresh_->Answer(point, out)) {
      return S_OK;
    }
    return E_NOINTERFACE;
  }

 private:
  // This part and refresh_ are counted objects, because they listen to events themselves and
  // others may hold references to them; the other two are plain members that live exactly as long
  // as the extension.
  ComPtr<SkribTabPagePart> page_ = com::Make<SkribTabPagePart>();
  shell::SkribTabSettingsPart settings_;
  shell::SkribOpenServiceTipPart tip_;
  ComPtr<SkribStateRefreshPart> refresh_ = com::Make<SkribStateRefreshPart>();
};

SKRIB_OBJECT_ENTRY(CSkribExt);
