#include "media/music/music_select_wnd.h"

#include <algorithm>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "media/api/music_share.h"
#include "platform/com/object.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/webkit.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/url.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"

namespace {

constexpr char16_t kAdjustTag[] = u"SkribMusic";

constexpr char16_t kMusicTag[] = u"Skrib|Music";
constexpr char16_t kWebTag[] = u"CloseWebkit";
constexpr int kLogLevel = 3;
constexpr DWORD kCloseTimer = 101;
// A window hidden this long lets its page go.
constexpr DWORD kCloseMs = 300000;
constexpr LONG kOverlap = 2;
constexpr LONG kAboveShift = 33;
constexpr int kVkEscape = 27;
constexpr int kVkControl = 17;

constexpr char16_t kShareMusicInfo[] = u"ShareMusicInfo";
constexpr char16_t kDataReportInfo[] = u"OnDataReportInfo";
const char16_t* const kScriptNames[] = {kShareMusicInfo, kDataReportInfo};
constexpr UINT kShareArgs = 6;
constexpr UINT kReportArgs = 1;
// The page's flag of music from elsewhere; it is stored as source 2, anything else as the service's own (1).
constexpr DWORD kFlagElsewhere = 1;

struct SelectKind {
  const char16_t* layout;
  const char16_t* url_key;
  bool home;
  const char16_t* create_log;
  const char16_t* destroy_log;
  const char16_t* open_log;
  const char16_t* reports[8];
};

constexpr SelectKind kInputKind{u"Skrib\\SkribMusic.xml|SkribShareMusicSelectWnd",
                                u"Skrib_ShareMusic_URL",
                                false,
                                u"SkribMusicSelectPageWin Create",
                                u"SkribMusicSelectPageWin Destory",
                                u"CSkribMusicSelectWnd::OpenUrl()= %s",
                                {u"69BF796A-893C-4796-AD11-2906D44E525A", u"32CE8112-F87E-49EA-B1A8-BAD84B4E33F0",
                                 u"6BA2F6D8-46B0-44E3-9D42-31040C362C7E", u"A5FB031D-1CB3-4BC5-97C7-0E61A733A7E4",
                                 u"19EE7C42-6151-4D5F-81AF-56E85AA87EE3", u"59C213ED-0176-4E80-BF64-F7C6960914DF",
                                 u"3B67E002-78B6-4684-ABD3-E048962CABC5", u"9F75C7D2-9F95-4EBE-AA98-2C52F846E3DE"}};

constexpr SelectKind kHomeKind{u"Skrib\\SkribMusic.xml|SkribHomeShareMusicSelectWnd",
                               u"Skrib_HomeShareMusic_URL",
                               true,
                               u"CSkribHomeEmbedMusicPageWin Create",
                               u"CSkribHomeEmbedMusicPageWin Destory",
                               u"CSkribHomeEmbedMusicPageWin::OpenUrl()= %s",
                               {u"790EEC62-269E-4db9-9A75-07026199C4C5", u"CE765E1A-8E45-48cb-802D-8018D43F7BBA",
                                u"83B4591A-9351-4234-A657-4AD485FC2DE3", u"1A47464D-5099-4a1c-8321-82B4FF98798D",
                                u"55D623BF-1519-4a45-A383-50DA22D2C1AA", u"5EB3B055-262E-4677-824E-D219C7629504",
                                u"4EC105F4-480C-4f1f-B26A-B716C08CF80A", u"ACEB4E09-38FD-459f-9D04-5E44B5583268"}};

// A decimal text as a number, 0 when it is none.
DWORD Number(const std::u16string& text) {
  DWORD v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    v = v * 10 + static_cast<DWORD>(c - u'0');
  }
  return v;
}

std::u16string Text(const VARIANT& v) { return v.vt == VT_BSTR && v.bstrVal ? std::u16string(v.bstrVal) : u""; }

class CMusicSelectWnd final : public IMusicSelectWnd {
 public:
  explicit CMusicSelectWnd(const SelectKind& kind) : kind_(kind), reload_(kind.home) {}
  ~CMusicSelectWnd() override {
    handler_->owner = nullptr;
    Drop(true);
  }

  HRESULT Create() override {
    SKLOG(kLogLevel, kWebTag, kind_.create_log);
    ILWElement* made = nullptr;
    const HRESULT hr = CreateElementByXtmlWithCore(GetXtmlPathPrefix() + kind_.layout, &made, nullptr, nullptr, 0);
    ComPtr<ILWElement> root = ComPtr<ILWElement>::Adopt(made);
    window_ = root.As<ILWPopupWindow>();
    if (FAILED(hr) || !window_) {
      if (root) root->Destroy();
      window_ = nullptr;
      return S_OK;
    }
    window_->SetAutoHide(FALSE);
    events_.Connect(window_.get(), ControlEvent::kWindowHidden, &CMusicSelectWnd::OnHidden);
    events_.Connect(window_.get(), ControlEvent::kDestroyed, &CMusicSelectWnd::OnDestroyed);
    frames_.Attach(window_.get());
    if (kind_.home) frames_.Connect(window_.get(), FrameEvent::kWindowClosing, &CMusicSelectWnd::OnClosing);
    if (!lw::FindChildAs(window_.get(), u"MusicWebKit", &web_)) return E_FAIL;
    frames_.Connect(window_.get(), FrameEvent::kKeyDown, &CMusicSelectWnd::OnKey);
    frames_.Attach(web_.get());
    frames_.Connect(web_.get(), FrameEvent::kKeyDown, &CMusicSelectWnd::OnKey);
    web_->SetScriptHandler(handler_.get());
    web_->RegisterScriptNames(kScriptNames, static_cast<DWORD>(std::size(kScriptNames)), 0);
    if (!kind_.home) OpenUrl();
    window_->ShowWindow(kShowHide);
    return S_OK;
  }

  HRESULT Show(DWORD id, BOOL show, RECT anchor) override {
    timer_.Erase(kCloseTimer);
    if (!window_) Create();
    if (!window_) return E_FAIL;
    if (kind_.home && reload_) {
      OpenUrl();
      reload_ = false;
    }
    if (!show) {
      if (id == id_) window_->ShowWindow(kShowHide);
      timer_.SetTimeout(kCloseMs, kCloseTimer);
      return S_OK;
    }
    SetShowId(id);
    SIZE size{};
    window_->GetSize(&size);
    const RECT screen = Util::LW::GetVirtualScreen();
    LONG left = std::max(anchor.left - kOverlap, screen.left);
    if (left + size.cx > screen.right) left = screen.right - size.cx;
    LONG bottom = anchor.bottom + size.cy - kOverlap;
    if (bottom > screen.bottom) bottom = anchor.bottom - kAboveShift;
    window_->PopupAt(left, bottom - size.cy);
    window_->ShowWindow(kShowNormal);
    if (web_) web_->SetFocus();
    return S_OK;
  }

  void SetReloadMark() override { reload_ = true; }

  HRESULT OnScriptCall(std::u16string_view name, DISPPARAMS* params) {
    if (!params) return S_OK;
    auto same = [&](std::u16string_view want) {
      return name.size() == want.size() && CMVStringW(name).CompareNoCase(want) == 0;
    };
    if (same(kDataReportInfo) && params->cArgs == kReportArgs) {
      const DWORD n = Number(Text(params->rgvarg[0]));
      if (n >= 1 && n <= std::size(kind_.reports)) FireReport(kind_.reports[n - 1]);
      return S_OK;
    }
    if (same(kShareMusicInfo) && params->cArgs == kShareArgs) {
      // The script's arguments come last first: (web address, source flag, singer, title, URL, music id).
      const VARIANT* a = params->rgvarg;
      ComPtr<IMVData> music = Util::Data::CreateMVData();
      if (!music) return E_FAIL;
      std::u16string title = Text(a[2]), singer = Text(a[3]);
      if (title.empty()) title = LoadPluginString(u"SkribMusic_UnknownSong");
      if (singer.empty()) singer = LoadPluginString(u"SkribMusic_UnknownAuthor");
      music->Set(MusicKey::kId, Number(Text(a[0])));
      music->Set(MusicKey::kName, title);
      music->Set(MusicKey::kAuthor, singer);
      music->Set(MusicKey::kUrl, Text(a[1]));
      music->Set(MusicKey::kSourceId, Number(Text(a[4])) == kFlagElsewhere ? DWORD{2} : DWORD{1});
      music->Set(MusicKey::kShortUrl, Text(a[5]));
      Fire(&ISkribMusicSelectEvt::OnSelectMusicInfo, id_, music.get());
    }
    return S_OK;
  }

 private:
  class Handler final : public com::Object<ILWWebKitHandler> {
   public:
    CMusicSelectWnd* owner = nullptr;
    HRESULT Invoke(std::u16string_view name, DISPPARAMS* params, VARIANT*) override {
      return owner ? owner->OnScriptCall(name, params) : S_OK;
    }
  };

  void OpenUrl() {
    CFmtString fmt;
    fmt.PropertyStr(u"WebRoot", Util::URL::GetWebRoot());
    const std::u16string address =
        Util::URL::AdjustUrl(fmt.DoFormat(LoadPluginString(kind_.url_key)), Util::URL::kModifyAll, kAdjustTag);
    SKLOG(kLogLevel, u"Skrib|ManualUpdate", kind_.open_log, address.c_str());
    if (web_) web_->Navigate(address);
  }

  void SetShowId(DWORD id) {
    if (id == id_) return;
    id_ = id;
    if (web_) web_->InvokeScriptFunction(u"showFirstSearch", 0, nullptr);
  }

  void OnHidden(IMVData*) {
    if (web_) web_->InvokeScriptFunction(u"Qstop", 0, nullptr);
    timer_.SetTimeout(kCloseMs, kCloseTimer);
    SKLOG(kLogLevel, kMusicTag, u"Select music window hidden!");
    Fire(&ISkribMusicSelectEvt::OnSelectWinHidden, id_, DWORD{1});
  }

  void OnDestroyed(IMVData*) {
    Drop(false);
    Fire(&ISkribMusicSelectEvt::OnSelectWinHidden, id_, DWORD{0});
  }

  LRESULT OnClosing(LWEvent*, BOOL*) {
    Drop(true);
    SKLOG(kLogLevel, kMusicTag, u"Select music window close!");
    Fire(&ISkribMusicSelectEvt::OnSelectWinHidden, id_, DWORD{0});
    reload_ = true;
    return 0;
  }

  LRESULT OnKey(LWEvent* event, BOOL* handled) {
    if (!event || event->x != kVkEscape || Util::LW::GetKeyState(kVkControl) < 0 || !window_) return 0;
    if (handled) *handled = TRUE;
    window_->ShowWindow(kShowHide);
    SKLOG(kLogLevel, kMusicTag, u"esc Select music window!");
    Fire(&ISkribMusicSelectEvt::OnSelectWinHidden, id_, DWORD{0});
    return 1;
  }

  void OnTimer(DWORD id) {
    if (id != kCloseTimer || !window_) return;
    // Shown again for another input meanwhile: its page is in use.
    BOOL shown = FALSE;
    window_->IsWindowVisible(&shown);
    if (shown) return;
    SKLOG(kLogLevel, kWebTag, kind_.destroy_log);
    Drop(true);
  }

  // Lets the window and its page go; `close` also closes the window.
  void Drop(bool close) {
    events_.DisconnectAll();
    frames_.DetachAllFrames();
    if (web_) web_->SetScriptHandler(nullptr);
    web_ = nullptr;
    if (ComPtr<ILWPopupWindow> window = std::move(window_); window && close) window->CloseWindow(FALSE);
  }

  const SelectKind& kind_;
  DWORD id_ = 0;
  bool reload_;
  ComPtr<ILWWebKit> web_;
  ComPtr<Handler> handler_ = [this] {
    auto h = com::Make<Handler>();
    h->owner = this;
    return h;
  }();
  ComPtr<ILWPopupWindow> window_;
  CControlEventSink<CMusicSelectWnd> events_{this};
  CFrameEventSink<CMusicSelectWnd> frames_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

}  // namespace

std::unique_ptr<IMusicSelectWnd> MakeMusicSelectWnd() { return std::make_unique<CMusicSelectWnd>(kInputKind); }
std::unique_ptr<IMusicSelectWnd> MakeHomeEmbedMusicPageWin() { return std::make_unique<CMusicSelectWnd>(kHomeKind); }
