#include "zimo/services/tips_window.h"

#include <algorithm>
#include <memory>

#include "platform/com/object.h"
#include "platform/lw/api/activity.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/listeners.h"
#include "platform/services/tips_wnd.h"
#include "platform/taskline/callback_sink.h"
#include "zimo/core/host_core.h"

namespace zimo {
namespace {

constexpr DWORD kStyle = kWindowBorderless | kWindowTopMost | kWindowTool | kWindowNoActivate;
// While a tip shows, the pointer is looked at this often; the tip closes once it
// has left both the anchor and the tip, also when the anchor never hears it go
// (a menu took the pointer, the list moved under it).
constexpr DWORD kWatchMs = 200;
constexpr DWORD kWatchTimer = 1;

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A tip wider than its range spills over the side of the range that is nearer the
// edge of the window under the anchor: out of that window, not over the middle of
// it (a narrow column's card does not cover the buttons beside the column). It
// stays on the anchor's screen.
LONG Left(const RECT& range, const RECT& anchor, LONG width) {
  LONG left = std::max(std::min(anchor.left, range.right - width), range.left);
  RECT window{};
  const POINT middle{(anchor.left + anchor.right) / 2, (anchor.top + anchor.bottom) / 2};
  if (width > range.right - range.left && Util::LW::GetWindowRectAt(middle, &window) &&
      range.left - window.left < window.right - range.right) {
    left = range.right - width;
  }
  const RECT screen = Util::LW::GetWorkArea(middle);
  return std::max(std::min(left, screen.right - width), screen.left);
}

// One window for the host's whole run: the content made in it stays its child.
class CTipsWindow final : public com::Object<ITipsWndMgr, ITipsWndShow> {
 public:
  HRESULT ShowTips(IUnknown*, RECT range, RECT anchor, ITipsContentProvider* provider) override {
    if (!provider || !EnsureWindow()) return E_FAIL;
    // A tip never covers an open menu, and one whose profile came late does not
    // open where the pointer no longer is.
    if (Util::LW::IsMenuOpen() || !(Inside(anchor, Util::LW::GetCursorPos()) || PointerOnTip())) {
      if (shown_) Close();
      return S_FALSE;
    }
    if (provider_ && provider_.get() != provider && shown_) Close();
    provider_ = provider;
    ComPtr<IUnknown> content;
    if (FAILED(provider->CreateContent(window_.get(), content.Put())) || !content) return E_FAIL;
    DWORD value = 0;
    provider->QueryValue(&value);
    content_ = QueryAs<ILWCalcSize>(content.get());
    anchor_ = anchor;
    range_ = range;
    placed_anchor_ = anchor;
    Place(Measure());
    showing_ = true;
    window_->ShowWindow(kShowNA);
    showing_ = false;
    shown_ = true;
    timer_.Erase(kWatchTimer);
    timer_.SetInterval(kWatchMs, kWatchTimer);
    return S_OK;
  }

  HRESULT OnAnchorLeave(RECT anchor) override {
    if (shown_) anchor_ = anchor;
    return S_OK;
  }
  HRESULT HideTips(DWORD flag) override {
    if (!shown_) return S_OK;
    if (flag != 0 && PointerOnTip()) return S_OK;
    Close();
    return S_OK;
  }
  HRESULT RelayA(DWORD, DWORD) override { return S_OK; }
  HRESULT RelayB(DWORD, DWORD) override { return S_OK; }
  HRESULT RelayC(DWORD, DWORD) override { return S_OK; }

  ComPtr<ILWWindow> shown() const { return shown_ ? window_ : nullptr; }

  void Stop() {
    timer_.Reset();
    activity_.reset();
    if (shown_) Close();
    provider_.Reset();
    content_.Reset();
    if (ComPtr<ILWWindow> window = std::move(window_)) window->CloseWindow(FALSE);
  }

 private:
  bool EnsureWindow() {
    if (window_) return true;
    ComPtr<ILWWindow> window = Util::LW::Create<ILWWindow>();
    if (!window || FAILED(window->Create(nullptr, RECT{0, 0, 1, 1}, kStyle))) return false;
    window_ = window;
    activity_ = std::make_unique<Util::LW::ActivityWatch>([this](Util::LW::Activity, UINT_PTR where) {
      if (shown_ && !showing_ && where != WindowId()) Close();
    });
    return true;
  }

  UINT_PTR WindowId() const {
    UINT_PTR id = 0;
    if (window_) window_->GetHWND(&id);
    return id;
  }

  bool PointerOnTip() const {
    RECT r{};
    return window_ && SUCCEEDED(window_->GetWindowRect(&r)) && Inside(r, Util::LW::GetCursorPos());
  }

  SIZE Measure() const {
    SIZE size{};
    if (content_) content_->CalcSize(0, 0, &size);
    return SIZE{std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1)};
  }

  // Under the anchor, inside the range from side to side; over it when the
  // screen ends below.
  void Place(SIZE size) {
    const RECT& anchor = placed_anchor_;
    const LONG left = Left(range_, anchor, size.cx);
    LONG top = anchor.bottom;
    const RECT screen = Util::LW::GetWorkArea(POINT{anchor.left, anchor.bottom});
    if (top + size.cy > screen.bottom) top = anchor.top - size.cy;
    window_->SetSize(size.cx, size.cy);
    window_->MoveWindow(RECT{left, top, left + size.cx, top + size.cy});
    window_->UpdateLayout();
  }

  void OnWatch() {
    if (!shown_) {
      timer_.Erase(kWatchTimer);
      return;
    }
    if (!PointerOnTip() && !Inside(anchor_, Util::LW::GetCursorPos())) {
      Close();
      return;
    }
    // A card that grew or shrank once it showed (its tags came later) gets a window of its new size.
    RECT now{};
    window_->GetWindowRect(&now);
    const SIZE size = Measure();
    if (size.cx != now.right - now.left || size.cy != now.bottom - now.top) Place(size);
  }

  void Close() {
    timer_.Erase(kWatchTimer);
    shown_ = false;
    if (window_) window_->ShowWindow(kShowHide);
    if (ComPtr<ITipsContentProvider> provider = provider_) provider->OnTipClosed();
  }

  ComPtr<ILWWindow> window_;
  ComPtr<ITipsContentProvider> provider_;
  ComPtr<ILWCalcSize> content_;
  RECT anchor_{};         // where the pointer may rest: the anchor, or the rectangle its leave named
  RECT placed_anchor_{};  // the anchor the tip was placed at
  RECT range_{};
  bool shown_ = false;
  bool showing_ = false;  // its own window's show is no reason to close
  MVTimer::CallbackSink timer_{[this](DWORD) { OnWatch(); }};
  std::unique_ptr<Util::LW::ActivityWatch> activity_;  // any other window, press, wheel or key closes the tip
};

}  // namespace

void InstallTipsWindow(CHostCore& core) {
  auto tips = com::Make<CTipsWindow>();
  core.AddHostService(
      ITipsWndMgr::kIid, [tips] { return ComPtr<IUnknown>(tips->Identity()); }, [tips] { tips->Stop(); });
}

void CloseTipsWindow(CHostCore& core) {
  ComPtr<ITipsWndMgr> tips;
  if (SUCCEEDED(core.QueryService(ITipsWndMgr::kIid, tips.PutVoid())) && tips) tips->HideTips(0);
}

ComPtr<ILWWindow> ShownTipsWindow(CHostCore& core) {
  ComPtr<ITipsWndMgr> tips;
  if (FAILED(core.QueryService(ITipsWndMgr::kIid, tips.PutVoid())) || !tips) return nullptr;
  return static_cast<CTipsWindow*>(tips.get())->shown();
}

}  // namespace zimo
