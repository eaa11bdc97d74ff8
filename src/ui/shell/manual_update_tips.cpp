// The tip that teaches the banner title's refresh: a popup tip that grows out of
// the title and shrinks away again through the animation element of its layout.

#include "ui/shell/api/manual_update_tips.h"
#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/settings.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/app_bar.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\Controls.xml|ManualUpdateEduTip";
constexpr char16_t kAnimationChild[] = u"ANI_SHOW_RECT";
constexpr LONG kHalfWidth = 44, kHeight = 36;
// A lesson read at a glance: the tip shrinks away by itself after this long.
constexpr DWORD kShownForMs = 8000;
constexpr DWORD kHideTimer = 1;

}  // namespace

class CManualUpdateTips final
    : public lw::Wrapper<ISkribManualUpdateTips, ILWPopupTip, lw::FwdFrameListener, lw::FwdListenerHost,
                         lw::FwdEventHandler, lw::FwdControlEvents, lw::FwdWindowSideA, lw::FwdWindowSideB,
                         lw::FwdDropTarget, IAppBarStateEvt> {
 public:
  static constexpr CLSID kClsid = CLSID_ManualUpdateTips;

  CManualUpdateTips() : Wrapper(lw::kInnerFromLayout) {}

  ~CManualUpdateTips() override {
    timer_.Reset();
    app_bar_.End();
    lw::ResetRelay(animation_sink_.get());
    if (animation_) animation_->SetSink(nullptr);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (lw::FindChildAs(SelfFrame(), kAnimationChild, &animation_)) animation_->SetSink(animation_sink_.get());
    app_bar_ = Listen<IAppBarStateEvt>(this);
    return S_OK;
  }

  // ILWPopupTip
  HRESULT ShowAt(ILWFrame* owner, POINT screen, std::u16string_view anchor) override {
    return inner() ? inner()->ShowAt(owner, screen, anchor) : E_FAIL;
  }
  HRESULT SetTimeout(DWORD ms) override { return inner() ? inner()->SetTimeout(ms) : E_FAIL; }

  // ISkribManualUpdateTips
  HRESULT ShowAt(int x, int y) override {
    if (!animation_ || !inner()) return E_FAIL;
    hiding_ = false;
    // Its bottom edge on the point: the tip stands over the title and clear of the rows under the banner.
    const RECT to{x - kHalfWidth, y - kHeight, x + kHalfWidth, y};
    // The native window must exist before it can be moved.
    inner()->ShowAt(nullptr, POINT{to.left, to.top}, u"TOPLEFT");
    timer_.SetTimeout(kShownForMs, kHideTimer);
    return animation_->Animate(RECT{x - kHalfWidth, y - 1, x + 4, y + 1}, to);
  }
  HRESULT HideAnimated(int, int) override {
    if (!animation_ || !inner()) return E_FAIL;
    timer_.Erase(kHideTimer);
    hiding_ = true;
    RECT r{};
    GetRect(&r);
    const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    return animation_->Animate(RECT{cx - kHalfWidth, cy - kHeight / 2, cx + kHalfWidth, cy},
                               RECT{cx - 2, cy + 16, cx + 2, cy + 18});
  }

  // IAppBarStateEvt: the main window hid at its edge, and the tip goes with it for good.
  HRESULT OnAppBarStateChange(int state) override {
    if (state != kAppBarHidden) return S_OK;
    SKLOG(3, u"Skrib", u"%s", u"OnAppBarStateChange Tips destroy ");
    if (!inner()) return S_OK;
    SKLOG(3, u"Skrib", u"%s", u"OnAppBarStateChange Tips destroy pFloatingWnd ");
    Hide();
    app_bar_.End();
    return S_OK;
  }

 private:
  // The animation element is the tip's own, so it hears of the animation through a relay.
  HRESULT OnAnimationState(IUnknown*, DWORD state) {
    if (state == kAnimationEnded && hiding_ && inner()) Hide();
    return S_OK;
  }

  // Also when the tip goes by itself, the value says that it no longer shows.
  void Hide() {
    inner()->ShowWindow(kShowHide);
    SKCommon::API::SetTempBool(kManualUpdateTipsVisible, FALSE);
  }

  ComPtr<ILWAnimateRect> animation_;
  ComPtr<ILWAnimationSink> animation_sink_ =
      lw::MakeAnimationRelay([this](IUnknown* animation, DWORD state) { return OnAnimationState(animation, state); });
  bool hiding_ = false;
  Subscription app_bar_;
  MVTimer::CallbackSink timer_{[this](DWORD id) {
    BOOL shown = FALSE;
    if (id == kHideTimer && SelfFrame() && SUCCEEDED(SelfFrame()->IsVisible(&shown)) && shown) HideAnimated(0, 0);
  }};
};

SKRIB_OBJECT_ENTRY(CManualUpdateTips);

namespace {
// Made by the core with the tip's interface id.
const bool kByInterfaceId = (core::AddToObjectMap({u"CManualUpdateTips", ISkribManualUpdateTips::kIid,
                                                   &core::CreateClassInstance<CManualUpdateTips>, true}),
                             true);
}  // namespace
