/*
 * Listens at the plug-in control point for the player's name and answers by making a window and
 * finding a control to live in it. PermitNotify forwards to Impl::OnPermit, which creates the bar
 * before it asks the entries, because the bar is handed to whoever makes the control. control_
 * marks success: while it is set, further permits are ignored, and when no entry fills it the new
 * bar is closed again without being shown.
 */
#include "zimo/windows/music_place.h"

#include <string_view>

#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_control_extension.h"
#include "platform/services/mv_core.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

constexpr LONG kBarHeight = 32;
constexpr LONG kBarGap = 4;
constexpr LONG kLoneBarWidth = 300;  // without a panel to line up with

// Reference counted, so it may outlive Impl; owner_ is a plain pointer that Cut clears, and
// OnNotify does nothing once it is null.
class PermitNotify final : public com::Object<IHostExtensionNotify> {
 public:
  explicit PermitNotify(MusicPlace::Impl* owner) : owner_(owner) {}
  void Cut() { owner_ = nullptr; }
  HRESULT OnNotify(REFGUID, REFGUID, LPCWSTR name, IMVData*) override;

 private:
  MusicPlace::Impl* owner_;
};

}  // namespace

class MusicPlace::Impl {
 public:
  Impl(IMVCore* core, ILWWindow* panel) : core_(core), panel_(panel) {
    if (!core_) return;
    notify_ = com::Make<PermitNotify>(this);
    core_->RegisterExtension(kPluginControlPoint, kMusicPlaceConsumer, 0, notify_.get());
  }
  ~Impl() { Close(); }

  void Close() {
    if (notify_) {
      // Cut comes before unregistering, so a notification arriving during or after it no longer
      // reaches Impl.
      notify_->Cut();
      if (core_) core_->UnregisterExtension(kPluginControlPoint, notify_.get());
      notify_.Reset();
    }
    CloseBar();
  }

  ILWWindow* bar() const { return control_ ? bar_.get() : nullptr; }

  void OnPermit(std::u16string_view name) {
    if (name != kMusicPlayerControl || control_) return;
    if (!OpenBar()) return;
    ComPtr<IHostExtensionPoint> point;
    ComPtr<IMVArray> entries;
    if (FAILED(core_->GetExtensionPoint(kPluginControlPoint, point.Put())) || !point ||
        FAILED(point->GetExtensions(nullptr, kMusicPlayerControl, entries.Put())) || !entries) {
      CloseBar();
      return;
    }
    // Stops at the first entry whose control ends up in the bar and passes over entries that make
    // none. A control living elsewhere ends the search too, with control_ still null, so the bar
    // is closed below.
    for (DWORD i = 0; i < entries->GetCount() && !control_; ++i) {
      const MVValue* v = entries->At(i);
      auto entry = v ? QueryAs<IHostExtensionEntry>(v->object.get()) : nullptr;
      ComPtr<IHostControlExtension> maker;
      if (!entry || FAILED(entry->GetExtensionObject(IHostControlExtension::kIid, maker.PutVoid())) || !maker) continue;
      ComPtr<ILWControl> control;
      const CMVBSTR asked(kMusicPlayerControl);
      if (FAILED(maker->CreateExtensionControl(0, asked.get(), 0, bar_.get(), control.Put())) || !control) continue;
      if (!InBar(control.get())) {
        HostLog("music", "the player shows elsewhere already");
        break;
      }
      Hold(control.get());
    }
    if (!control_) {
      CloseBar();
      return;
    }
    bar_->ShowWindow(kShowNoActivate);
  }

 private:
  bool OpenBar() {
    if (!core_) return false;
    // Without a panel this stays {0, 0, 300, 0}, so the bar spans x 0 to 300 and y 4 to 36. A
    // panel whose bottom is at 600 gives y 604 to 636 and its own width.
    RECT at{0, 0, kLoneBarWidth, 0};
    if (panel_) panel_->GetWindowRect(&at);
    bar_ = Util::LW::Create<ILWWindow>();
    if (!bar_ ||
        FAILED(bar_->Create(panel_, RECT{at.left, at.bottom + kBarGap, at.right, at.bottom + kBarGap + kBarHeight},
                            kWindowBorderless | kWindowTool))) {
      HostLog("music", "cannot make the music bar");
      bar_.Reset();
      return false;
    }
    bar_->SetTitle(u"Music");
    return true;
  }

  bool InBar(ILWControl* control) {
    ComPtr<ILWWindow> owner;
    auto frame = QueryAs<ILWFrame>(control);
    if (!frame) return false;
    // A control made for the bar is not placed yet; one that shows elsewhere has its place.
    ComPtr<ILWFrame> parent;
    frame->GetParent(parent.Put());
    if (!parent) {
      bar_->AddChild(control);
      RECT at{};
      bar_->GetWindowRect(&at);
      frame->SetWindowPos(0, 0, at.right - at.left, kBarHeight);
    }
    // A control that already had a parent was not moved, so its owner window decides; a failed
    // lookup counts as elsewhere.
    return SUCCEEDED(frame->GetOwnerWindow(owner.Put())) && owner.get() == bar_.get();
  }

  // The player closes itself (its close button, or the plug-in's end); the bar goes with it.
  void Hold(ILWControl* control) {
    control_ = control;
    gone_ = lw::MakeDestroyRelay([this](ILWElement*) {
      // Cleared first, so that CloseBar does not take the listener off a control that is being
      // destroyed.
      control_.Reset();
      CloseBar();
      return S_OK;
    });
    control_->AddDestroyListener(gone_.get());
  }

  void CloseBar() {
    if (control_ && gone_) control_->RemoveDestroyListener(gone_.get());
    if (gone_) lw::ResetRelay(gone_.get());
    gone_.Reset();
    control_.Reset();
    // The listener is gone and bar_ is emptied before CloseWindow, so a nested call finds nothing
    // left to close.
    if (ComPtr<ILWWindow> bar = std::move(bar_)) {
      BOOL closed = TRUE;
      if (SUCCEEDED(bar->IsClosed(&closed)) && !closed) bar->CloseWindow(FALSE);
    }
  }

  IMVCore* core_;
  ILWWindow* panel_;
  ComPtr<PermitNotify> notify_;
  ComPtr<ILWWindow> bar_;
  ComPtr<ILWControl> control_;
  ComPtr<ILWDestroyListener> gone_;
};

namespace {

HRESULT PermitNotify::OnNotify(REFGUID, REFGUID, LPCWSTR name, IMVData*) {
  if (owner_) owner_->OnPermit(name ? std::u16string_view(name) : std::u16string_view());
  return S_OK;
}

}  // namespace

MusicPlace::MusicPlace(IMVCore* core, ILWWindow* panel) : impl_(std::make_unique<Impl>(core, panel)) {}
MusicPlace::~MusicPlace() = default;
void MusicPlace::Close() { impl_->Close(); }
ILWWindow* MusicPlace::bar() const { return impl_->bar(); }

}  // namespace zimo
