// Whether the user really sees the microblog, and the one first update of the home
// or @me page per run that follows from it.

#include <set>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/service.h"
#include "core/api/settings.h"
#include "core/panel/api/panel_state.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/window.h"
#include "platform/os/clock.h"
#include "platform/services/app_bar.h"
#include "platform/services/contact.h"
#include "platform/services/contact_status_evt.h"
#include "platform/services/host_notify_hook.h"
#include "platform/services/host_panel.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/tip_service.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/shell/api/frames.h"
#include "ui/shell/api/manual_update.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/shell_evt.h"
#include "ui/shell/host_values.h"

namespace {

// What made the running state update.
enum Trigger : DWORD {
  kTriggerNone = 1,
  kTriggerTab = 2,
  kTriggerWindow = 3,
  kTriggerOnline = 4,
  kTriggerAppBar = 5,
  kTriggerHook = 6,
  kTriggerWindowAfterHook = 7,
};

/// The host's notice that the main window's hook fired: the window shows again after the host hid it.
constexpr GUID kMainWindowHook = "5D64ED94-E63F-4763-A824-CD0607DBFDAA"_guid;
constexpr DWORD kDefaultCheckMs = 5000;

struct FirstUpdateReport {
  DWORD trigger;
  const char16_t* home;
  const char16_t* at_me;
};
// Rows are found by trigger. Window and app bar share one pair of ids, and kTriggerNone and
// kTriggerHook have no row, so an update under either goes unreported.
constexpr FirstUpdateReport kReports[] = {
    {kTriggerTab, u"A534634D-DB96-4FAD-B4E6-3A72904D83D2", u"4D09BA2B-2474-405C-8948-C58EA52026DC"},
    {kTriggerWindow, u"14673C28-8C51-430C-B931-65C34CBD9279", u"152B7B1B-18BA-4A7E-9188-7AE44263C1E8"},
    {kTriggerOnline, u"D4F9D194-900A-4B27-9789-04F14ED3ABD2", u"DE5EE7E9-F2B0-4B03-A26B-F54010898724"},
    {kTriggerAppBar, u"14673C28-8C51-430C-B931-65C34CBD9279", u"152B7B1B-18BA-4A7E-9188-7AE44263C1E8"},
    {kTriggerWindowAfterHook, u"EBCE3688-84FE-43CA-8DB1-5E98E1BC39A2", u"167F3ED4-25C3-4CFA-A64D-A0F5873F4A4E"},
};

bool AnyButtonLit() {
  return SKMsg::API::IsHomeButtonHighlight() || SKMsg::API::IsAtMeButtonHighlight() ||
         SKCommon::API::IsSquareButtonHighlight() || SKCommon::API::IsAllMenuButtonHighlight(nullptr, nullptr) ||
         SKMsg::API::IsSystemNoticeHighlight();
}

// Without the state service the answer is 0, which counts as not hidden.
BYTE Suppressed() {
  BYTE hidden = 0;
  if (auto state = Util::Core::GetService<IMainFrameState>()) state->IsMainFrameHidden(&hidden);
  return hidden;
}

}  // namespace

// The event handlers note their cause in trigger_ and reason_, then call UpdateVisibleState, which
// works out anew whether the user can see the microblog and may run the one update of the current
// page. The exception is OnStatusChanged, which goes straight to UpdateCurrentPageOnce. The cause
// must be set before the call because the report is chosen by trigger_.
class CSkribManualUpdateInfo final
    : public Service<ISkribManualUpdateInfo, ISkribMainTabEvt, ITipHookEvt, IAppBarStateEvt, IContactStatusEvt> {
 public:
  static constexpr CLSID kClsid = "2C6306EF-DC0C-460B-A5DF-2A7CB61DCEA3"_guid;

  HRESULT OnInit() override {
    tab_ = Listen<ISkribMainTabEvt>(this);
    hook_ = Listen<ITipHookEvt>(this, kMainWindowHook);
    app_bar_ = Listen<IAppBarStateEvt>(this);
    status_ = Listen<IContactStatusEvt>(this);
    return S_OK;
  }
  HRESULT OnExit() override {
    tab_.End();
    hook_.End();
    app_bar_.End();
    status_.End();
    window_events_.DisconnectAll();
    window_.Reset();
    return S_OK;
  }

  HRESULT AttachMainFrame() override {
    // A window already held means the events are connected. After a failure window_ is still null,
    // so a later call tries again.
    if (window_) return S_OK;
    auto panel = Util::Core::GetService<IHostPanelService>();
    ComPtr<ILWFrame> window;
    if (!Util::Core::GetService<ISkribMainFrameMgr>() || !panel || FAILED(panel->GetFrame(window.Put())) || !window) {
      return E_FAIL;
    }
    window_ = window;
    window_events_.Attach(window_.get());
    window_events_.Connect(window_.get(), FrameEvent::kHiddenChanged, &CSkribManualUpdateInfo::OnWindowState);
    window_events_.Connect(window_.get(), FrameEvent::kWindowShown, &CSkribManualUpdateInfo::OnWindowState);
    const BOOL hidden = WindowHidden();
    // window_hidden_ starts as TRUE, so a window already showing at this point counts as a change
    // and gets its update without waiting for an event.
    if (hidden != window_hidden_) {
      window_hidden_ = hidden;
      trigger_ = kTriggerWindow;
      reason_ = 2;
      UpdateVisibleState(FALSE);
    }
    return S_OK;
  }
  HRESULT TriggerUpdate() override {
    // trigger_ is left alone; it is normally kTriggerNone here, and the update then sends no
    // report.
    reason_ = 0;
    UpdateVisibleState(TRUE);
    return S_OK;
  }
  HRESULT MarkPage(int page, BOOL mark) override {
    if (mark) {
      marked_.insert(page);
    } else {
      marked_.erase(page);
    }
    return S_OK;
  }
  HRESULT IsPageMarked(int page, BOOL* out) override {
    if (!out) return E_INVALIDARG;
    *out = marked_.count(page) ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT SetTriggerUpdateReason(DWORD reason) override {
    reason_ = reason;
    return S_OK;
  }
  HRESULT GetTriggerUpdateReason(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = reason_;
    return S_OK;
  }

  // ISkribMainTabEvt
  HRESULT OnSkribTabSelected(BOOL selected) override {
    trigger_ = kTriggerTab;
    reason_ = selected ? 3 : 8;
    UpdateVisibleState(TRUE);
    return S_OK;
  }
  HRESULT OnScrollHappen() override { return S_OK; }

  // ITipHookEvt
  HRESULT OnHostNotify(DWORD, DWORD) override {
    // After a successful update this trigger becomes previous_trigger_, by which OnWindowState
    // knows that the next window change follows the hook.
    trigger_ = kTriggerHook;
    reason_ = 0;
    UpdateVisibleState(TRUE);
    return S_OK;
  }

  // IAppBarStateEvt
  HRESULT OnAppBarStateChange(int state) override {
    const bool hidden = state == kAppBarHidden;
    // Only a change between hidden and not hidden counts; the bar's other states are all taken as
    // not hidden.
    if (hidden == app_bar_hidden_) return S_OK;
    app_bar_hidden_ = hidden;
    trigger_ = kTriggerAppBar;
    reason_ = 2;
    UpdateVisibleState(FALSE);
    return S_OK;
  }

  // IContactStatusEvt: back from offline while the tab shows, the first update may run now.
  HRESULT OnStatusChanged(DWORD uin, IMVData* record) override {
    if (uin != Util::Contact::GetSelfUin() || !record) return E_FAIL;
    const WORD status = record->Value(ContactStatusKey::kStatus);
    const WORD previous = record->Value(ContactStatusKey::kPreviousStatus);
    // Only a step from offline to a real status goes on: offline to 0 or offline to offline stops
    // here, and so does a change between two online states.
    if (previous != Util::Contact::kStatusOffline || status == 0 || status == Util::Contact::kStatusOffline) {
      return S_OK;
    }
    const bool tab = SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE);
    // The same four conditions as in UpdateVisibleState, but no flag is stored and no home page
    // event is fired here. Keep the two in step.
    const bool visible = !window_hidden_ && shell::QueryHostValue(shell::kTabSwitchValue, 0) != 0 &&
                         Suppressed() == 0 && !app_bar_hidden_;
    if (!visible || !tab) return S_OK;
    trigger_ = kTriggerOnline;
    reason_ = 9;
    UpdateCurrentPageOnce(TRUE);
    return S_OK;
  }

 private:
  BOOL WindowHidden() const {
    BOOL visible = FALSE;
    // If the frame has no ILWWindow or the query fails to fill it, visible stays FALSE and the
    // window counts as hidden.
    if (auto window = QueryAs<ILWWindow>(window_.get())) window->IsWindowVisible(&visible);
    return visible ? FALSE : TRUE;
  }

  LRESULT OnWindowState(LWEvent*, BOOL*) {
    const BOOL hidden = WindowHidden();
    // Two frame events lead here and may tell of the same change; the comparison lets the first
    // through and drops the second.
    if (hidden == window_hidden_) return 0;
    window_hidden_ = hidden;
    if (previous_trigger_ == kTriggerHook) {
      trigger_ = kTriggerWindowAfterHook;
      reason_ = 0;
    } else {
      trigger_ = kTriggerWindow;
      reason_ = 2;
    }
    UpdateVisibleState(TRUE);
    return 0;
  }

  HRESULT UpdateVisibleState(BOOL flag) {
    if (!SKUser::API::IsRegSkrib(0)) return E_FAIL;
    const DWORD tab_switch = shell::QueryHostValue(shell::kTabSwitchValue, 0);
    const BOOL tab = SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE) ? TRUE : FALSE;
    // The tab's own selection is not part of this: the window may be in view with another tab in
    // front, and the branches below handle that case.
    const bool visible = !window_hidden_ && tab_switch != 0 && Suppressed() == 0 && !app_bar_hidden_;
    const bool home_selected = SKCommon::API::GetSettingDWord(u"nSkribSelectedPage", 0) == 1;
    HRESULT hr = S_OK;
    if (!visible) {
      SKCommon::API::SetTempBool(u"bZimoMainFrameVisible", FALSE);
      if (SKCommon::API::IsInHomePage()) FireNamed(u"OnHideHomePage", &ISkribHomePageEvt::OnHideHomePage);
    } else {
      if (SKCommon::API::IsInHomePage()) {
        FireNamed(u"OnShowHomePage", &ISkribHomePageEvt::OnShowHomePage);
      } else if (!tab && home_selected) {
        // Home is still the chosen page inside the microblog, but another tab is in front, so
        // listeners hear that it is hidden.
        FireNamed(u"OnHideHomePage", &ISkribHomePageEvt::OnHideHomePage);
      }
      SKCommon::API::SetTempBool(u"bZimoMainFrameVisible", TRUE);
      auto panel = Util::Core::GetService<IHostMainPanelService>();
      if (!panel) {
        hr = E_FAIL;
      } else if (tab) {
        UpdateCurrentPageOnce(flag);
      } else if (!AnyButtonLit()) {
        DWORD interval = kDefaultCheckMs;
        panel->GetValue(kValueCheckInterval, &interval);
        const INT64 now = os::WallTimeSeconds();
        const INT64 since = now - last_panel_check_;
        // At the default 5000 ms the division gives 5, and the test is strict: last asked at
        // second 100, the panel is not asked at 105 but is at 106. A last time of 0 means that no
        // request has succeeded yet.
        if (last_panel_check_ == 0 || since > static_cast<INT64>(interval / 1000)) {
          // The host's panel counts are asked again: the counts service looks for news.
          ComPtr<IMVArray> none = Util::Data::CreateMVArray();
          // The time moves only on success, so a failed request can be tried again at the next
          // update.
          if (SUCCEEDED(panel->ClearCounts(none.get(), 2))) last_panel_check_ = now;
        }
      }
    }
    if (hr == S_OK) {
      // Done last, since UpdateCurrentPageOnce reads trigger_ above. After a failed update the
      // trigger is kept and previous_trigger_ does not change.
      previous_trigger_ = trigger_;
      trigger_ = kTriggerNone;
    }
    return hr;
  }

  HRESULT UpdateCurrentPageOnce(BOOL flag) {
    auto pages = Util::Core::GetService<ISkribPageMgr>();
    if (!pages) return E_FAIL;
    if (first_update_done_) return S_OK;
    // Set before the page is examined, so one call settles the matter for the run even if neither
    // home nor @me is shown. Without a page manager it stays unset.
    first_update_done_ = true;
    SkribPageKey current;
    pages->GetCurPageKey(&current);
    for (ESKPAGE_TYPE type : {ESKPAGE_HOME, ESKPAGE_ATME}) {
      if (current.type != type) continue;
      ComPtr<IUnknown> page;
      if (FAILED(pages->GetPage(type, 0, page.Put()))) continue;
      auto callback = QueryAs<ISkribMsgPageCallback>(page.get());
      // A page that has no callback or refuses the update gets no report.
      if (!callback || FAILED(callback->ManualUpdate(TRUE, flag))) continue;
      for (const FirstUpdateReport& r : kReports) {
        if (r.trigger == trigger_) FireReport(type == ESKPAGE_HOME ? r.home : r.at_me);
      }
    }
    return S_OK;
  }

  BOOL window_hidden_ = TRUE;
  bool app_bar_hidden_ = false;
  bool first_update_done_ = false;
  std::set<int> marked_;
  DWORD trigger_ = kTriggerNone, previous_trigger_ = kTriggerNone;
  DWORD reason_ = 0;
  INT64 last_panel_check_ = 0;
  ComPtr<ILWFrame> window_;
  CFrameEventSink<CSkribManualUpdateInfo> window_events_{this};
  Subscription tab_, hook_, app_bar_, status_;
};

SKRIB_OBJECT_ENTRY(CSkribManualUpdateInfo);

BOOL GetManualUpdateInfo(ISkribManualUpdateInfo** out) {
  return out ? QueryServiceByIid(ISkribManualUpdateInfo::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
