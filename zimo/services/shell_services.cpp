#include "zimo/services/shell_services.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/activity.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/window.h"
#include "platform/services/full_screen_gate.h"
#include "platform/services/host_notify_hook.h"
#include "platform/services/host_panel.h"
#include "platform/services/rb_data_report.h"
#include "platform/services/route_service.h"
#include "platform/services/tab_index.h"
#include "platform/services/tip_service.h"
#include "platform/services/user_action_notice.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

// Tips stand at the right of the main panel, one under the other.
constexpr LONG kTipLeft = 420, kTipTop = 80, kTipWidth = 210, kTipHeight = 120, kTipGap = 8;

std::u16string Str(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }
// For log lines: ASCII as it is, anything else as '?'.
std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

constexpr GUID kWindowKind = "4FF1A1C0-C91E-4322-A068-77DA38B1C3D4"_guid;

// A control event of a tip's element, reported to the tip's extension by the element's name.
class CTipClickRelay final : public com::Object<ILWControlEventListener> {
 public:
  explicit CTipClickRelay(std::function<void()> fn) : fn_(std::move(fn)) {}
  void Cut() { fn_ = nullptr; }
  HRESULT OnEvent(DWORD, ILWElement*, IMVData*) override {
    if (auto fn = fn_) fn();
    return S_OK;
  }
  HRESULT OnNamedEvent(std::u16string_view, ILWElement*, IMVData*) override { return S_OK; }

 private:
  std::function<void()> fn_;
};

class CTipService final : public com::Object<ITipService> {
 public:
  explicit CTipService(CHostCore* core) : core_(core) {}
  ~CTipService() override { CloseAll(); }

  HRESULT ShowTip(ITipCallback* callback, IMVData* tip, BSTR type, DWORD, DWORD, DWORD) override {
    if (!callback) return E_INVALIDARG;
    ComPtr<ILWWindow> window;
    if (FAILED(core_->CreateInstance(kWindowKind, ILWWindow::kIid, window.PutVoid())) || !window) return E_FAIL;
    const LONG top = kTipTop + static_cast<LONG>(tips_.size()) * (kTipHeight + kTipGap);
    if (FAILED(window->Create(nullptr, RECT{kTipLeft, top, kTipLeft + kTipWidth, top + kTipHeight}, kWindowNormal)) ||
        FAILED(callback->OnCreateTip(window.get(), tip))) {
      window->CloseWindow(TRUE);
      return E_FAIL;
    }
    Shown shown{window, callback, tip, {}};
    // Every element that raises clicks reports them by its name.
    Watch(QueryAs<ILWFrame>(window.get()).get(), window.get(), &shown);
    tips_.push_back(std::move(shown));
    HostLog("tips", "a tip of " + Narrow(Str(type)) + " is shown");
    return S_OK;
  }
  HRESULT ActivateTip(ILWWindow* window, BOOL show, BOOL front) override {
    auto shown = Find(window);
    if (shown == tips_.end()) return E_FAIL;
    if (show) window->ShowWindow(kShowNormal);
    if (front) window->BringToFront();
    return S_OK;
  }
  HRESULT CloseTip(ILWWindow* window, BOOL) override {
    auto shown = Find(window);
    if (shown == tips_.end()) return S_FALSE;
    Shown gone = std::move(*shown);
    tips_.erase(shown);
    gone.callback->OnCloseTip(gone.window.get(), gone.tip.get());
    Drop(gone);
    return S_OK;
  }

  void CloseAll() {
    while (!tips_.empty()) CloseTip(tips_.front().window.get(), TRUE);
  }
  std::vector<ComPtr<ILWWindow>> Windows() const {
    std::vector<ComPtr<ILWWindow>> out;
    for (const Shown& s : tips_) out.push_back(s.window);
    return out;
  }

 private:
  struct Shown {
    ComPtr<ILWWindow> window;
    ComPtr<ITipCallback> callback;
    ComPtr<IMVData> tip;
    std::vector<ComPtr<CTipClickRelay>> relays;
  };

  std::vector<Shown>::iterator Find(ILWWindow* window) {
    return std::find_if(tips_.begin(), tips_.end(), [&](const Shown& s) { return s.window.get() == window; });
  }

  void Watch(ILWFrame* frame, ILWWindow* window, Shown* shown) {
    DWORD count = 0;
    frame->GetChildCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWElement> child;
      if (FAILED(frame->GetChildAt(i, child.Put())) || !child) continue;
      if (auto events = QueryAs<ILWControlEvents>(child.get())) {
        std::u16string name;
        child->GetName(&name);
        ComPtr<ILWWindow> keep(window);
        auto relay = com::Make<CTipClickRelay>([this, keep, name] {
          auto found = Find(keep.get());
          if (found == tips_.end()) return;
          ComPtr<ITipCallback> callback = found->callback;
          ComPtr<IMVData> tip = found->tip;
          CMVBSTR sender(name);
          DWORD event = kTipLinkClicked;
          callback->OnTipEvent(keep.get(), tip.get(), sender.get(), &event);
        });
        events->AdviseEvent(ToId(ControlEvent::kClick), relay.get());
        events->AdviseEvent(ToId(ControlEvent::kStaticClick), relay.get());
        shown->relays.push_back(relay);
      }
      if (auto sub = QueryAs<ILWFrame>(child.get())) Watch(sub.get(), window, shown);
    }
  }

  static void Drop(Shown& gone) {
    for (auto& r : gone.relays) r->Cut();
    BOOL closed = TRUE;
    if (SUCCEEDED(gone.window->IsClosed(&closed)) && !closed) gone.window->CloseWindow(TRUE);
  }

  CHostCore* core_;  // outlives the service: the core holds it
  std::vector<Shown> tips_;
};

class CMainFrameState final : public com::Object<IMainFrameState> {
 public:
  explicit CMainFrameState(CHostCore* core) : core_(core) {}
  HRESULT IsMainFrameHidden(BYTE* out) override {
    if (!out) return E_POINTER;
    ComPtr<IHostPanelService> panel;
    ComPtr<ILWFrame> frame;
    BOOL visible = FALSE;
    if (SUCCEEDED(core_->QueryService(IHostPanelService::kIid, panel.PutVoid())) && panel &&
        SUCCEEDED(panel->GetFrame(frame.Put())) && frame) {
      if (auto window = QueryAs<ILWWindow>(frame.get())) {
        window->IsWindowVisible(&visible);
      } else {
        frame->IsVisible(&visible);
      }
    }
    // The tips' switch turned off holds them back as a hidden window does.
    *out = visible && core_->tips_on() ? 0 : 1;
    return S_OK;
  }

 private:
  CHostCore* core_;  // outlives the service: the core holds it
};

// The route listeners of the extension registry by source and route type, highest
// level first; a pass goes to the next one. A listener listed without a filter
// record (from the manifest) hears every click, after the filtered ones (level 0).
class CRouteService final : public com::Object<IHostRouteService> {
 public:
  explicit CRouteService(CHostCore* core) : core_(core) {}

  HRESULT Route(LPCWSTR source, IMVData* params, IMVData* node, DWORD) override {
    std::u16string type;
    if (params) params->GetAs(HostRoute::kType, &type);
    ComPtr<IMVData> route = Util::Data::CreateMVData();
    if (!route) return E_OUTOFMEMORY;
    route->SetAs(HostRoute::kSource, std::u16string(source ? source : u""));
    route->SetAs(HostRoute::kType, type);
    return Next(route.get(), 0, node);
  }
  HRESULT RouteDone(IMVData*, DWORD_PTR, IMVData*) override { return S_OK; }
  HRESULT RoutePass(IMVData* route, DWORD_PTR cookie, IMVData* node) override {
    if (!route) return E_INVALIDARG;
    return Next(route, cookie + 1, node);
  }

 private:
  static int LevelOf(std::u16string_view text) {
    int level = 0;
    for (char16_t c : text) {
      if (c < u'0' || c > u'9' || level > 100000) break;
      level = level * 10 + (c - u'0');
    }
    return level;
  }

  struct Listed {
    ComPtr<IHostRouteListener> listener;
    int level = 0;
  };

  // Hands the click to the `index`th listener of its source and type.
  HRESULT Next(IMVData* route, DWORD_PTR index, IMVData* node) {
    if (core_->stopping()) return S_FALSE;
    std::u16string source, type;
    route->GetAs(HostRoute::kSource, &source);
    route->GetAs(HostRoute::kType, &type);
    std::vector<Listed> matching;
    for (const auto& [entry, filter] : core_->extensions().SnapshotWithParameters(IHostRouteListener::kIid)) {
      Listed l;
      if (filter) {
        if (filter->Value(Key<std::u16string>{HostRoute::kSource}, std::u16string()) != source ||
            filter->Value(Key<std::u16string>{HostRoute::kType}, std::u16string()) != type)
          continue;
        l.level = LevelOf(filter->Value(Key<std::u16string>{HostRoute::kLevel}, std::u16string()));
      }
      if (FAILED(entry->GetExtensionObject(IHostRouteListener::kIid, l.listener.PutVoid())) || !l.listener) continue;
      matching.push_back(std::move(l));
    }
    std::stable_sort(matching.begin(), matching.end(),
                     [](const Listed& a, const Listed& b) { return a.level > b.level; });
    if (index >= matching.size()) return S_FALSE;
    ComPtr<IHostRouteListener> listener = matching[index].listener;
    return listener->OnRoute(route, index, node);
  }

  CHostCore* core_;  // outlives the service: the core holds it
};

class CRBDataReport final : public com::Object<com::Dispatch<IRBDataReport>, com::NoClassInfo> {
 public:
  HRESULT Report(DWORD id, const RBDataReportRecord* record) override {
    if (!record) return E_INVALIDARG;
    std::string line = "report " + std::to_string(id) + " " + Narrow(Str(record->text));
    for (WORD v : record->values) line += " " + std::to_string(v);
    HostLog("report", line);
    return S_OK;
  }
};

// The host counts the user's doings for its own statistics.
class CUserActionNotice final : public com::Object<IHostUserActionNotice> {
 public:
  HRESULT Notify(DWORD action) override {
    const DWORD count = ++counts_[action];
    HostLog("action", "user action " + std::to_string(action) + ", " + std::to_string(count) + " in this run");
    return S_OK;
  }
  DWORD Count(DWORD action) const {
    auto found = counts_.find(action);
    return found == counts_.end() ? 0 : found->second;
  }

 private:
  std::map<DWORD, DWORD> counts_;
};

class CTabIndex final : public com::Object<IHostTabIndex> {
 public:
  HRESULT SetTabIndex(DWORD index) override {
    index_ = index;
    return S_OK;
  }

 private:
  DWORD index_ = 0;
};

// The user's option of no tips over a full-screen program: on, as a new profile has it.
class CFullScreenGate final : public com::Object<IHostFullScreenGate> {
 public:
  HRESULT QueryGate(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = 1;
    return S_OK;
  }
};

}  // namespace

void InstallShellServices(CHostCore& core) {
  CHostCore* c = &core;
  auto tips = com::Make<CTipService>(c);
  core.AddHostService(
      ITipService::kIid, [tips] { return ComPtr<IUnknown>(tips->Identity()); }, [tips] { tips->CloseAll(); });
  core.AddHostService(IMainFrameState::kIid,
                      [c] { return ComPtr<IUnknown>(com::Make<CMainFrameState>(c)->Identity()); });
  core.AddHostService(IHostFullScreenGate::kIid,
                      [] { return ComPtr<IUnknown>(com::Make<CFullScreenGate>()->Identity()); });
  core.AddHostService(IHostRouteService::kIid,
                      [c] { return ComPtr<IUnknown>(com::Make<CRouteService>(c)->Identity()); });
  core.AddHostService(IRBDataReport::kIid, [] { return ComPtr<IUnknown>(com::Make<CRBDataReport>()->Identity()); });
  core.AddHostService(IHostTabIndex::kIid, [] { return ComPtr<IUnknown>(com::Make<CTabIndex>()->Identity()); });
  auto actions = com::Make<CUserActionNotice>();
  core.AddHostService(IHostUserActionNotice::kIid, [actions] { return ComPtr<IUnknown>(actions->Identity()); });
}

DWORD UserActionCount(CHostCore& core, DWORD action) {
  ComPtr<IHostUserActionNotice> service;
  if (FAILED(core.QueryService(IHostUserActionNotice::kIid, service.PutVoid())) || !service) return 0;
  return static_cast<CUserActionNotice*>(service.get())->Count(action);
}

std::vector<ComPtr<ILWWindow>> OpenTipWindows(CHostCore& core) {
  ComPtr<ITipService> service;
  if (FAILED(core.QueryService(ITipService::kIid, service.PutVoid())) || !service) return {};
  return static_cast<CTipService*>(service.get())->Windows();
}

void NotifyHooks(CHostCore& core, REFGUID wanted, DWORD value, DWORD second) {
  for (const auto& entry : core.extensions().Snapshot(ITipHookEvt::kIid)) {
    GUID filter{};
    entry->GetRegistration(&filter, nullptr);
    if (filter != wanted) continue;
    ComPtr<ITipHookEvt> sink;
    if (SUCCEEDED(entry->GetExtensionObject(ITipHookEvt::kIid, sink.PutVoid())) && sink)
      sink->OnHostNotify(value, second);
  }
}

void NotifyMainWindowShown(CHostCore& core) { NotifyHooks(core, kHostNotifyMainWindowShown, 1, 0); }

std::unique_ptr<Util::LW::ActivityWatch> WatchWindowsShown(CHostCore& core) {
  return std::make_unique<Util::LW::ActivityWatch>([c = ComPtr<CHostCore>(&core)](Util::LW::Activity what, UINT_PTR) {
    if (what == Util::LW::Activity::kFocusWindowShown) NotifyHooks(*c, kHostNotifyWindowShown, kAnotherWindowShown, 0);
  });
}

}  // namespace zimo
