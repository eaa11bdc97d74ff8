// Popup windows and popup tips: borderless windows that show without taking the
// focus, so that the caret stays in the edit of the window they float over. A popup
// window that holds an edit of its own is typed into: it takes the focus while it
// shows and hands it back to the window that had it. A popup window hides when a
// click lands outside it; a tip hides after its time, and both go when their owner
// window closes.

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/lw/api/input_window.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/wrapper.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/popup/focus_return.h"
#include "platform/lw/rich/registrar.h"
#include "platform/taskline/mv_timer.h"

namespace lw {
namespace {

constexpr DWORD kPopupStyle = kWindowBorderless | kWindowTopMost | kWindowTool | kWindowNoActivate;

QWidget* WidgetOf(IUnknown* window) {
  Node* n = Node::From(window);
  return n && n->AsWindow() ? n->AsWindow()->widget() : nullptr;
}

// An edit that takes typing anywhere in the tree, shown or not.
bool HoldsTypedEdit(const Node* n) {
  if (!n) return false;
  if (n->WantsInputMethod()) return true;
  return std::any_of(n->children().begin(), n->children().end(), [](const Node* c) { return HoldsTypedEdit(c); });
}

// Watches the application's clicks for one popup and tells it of those outside.
class OutsideClicks final : public QObject {
 public:
  OutsideClicks(QWidget* popup, std::function<void()> outside) : popup_(popup), outside_(std::move(outside)) {
    qApp->installEventFilter(this);
  }
  ~OutsideClicks() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || !popup_ || !popup_->isVisible()) return false;
    // A press from the window system reaches the native window first and its widget next: only the widget
    // tells where it landed. Taken as outside, the press on the popup would hide it before the release.
    auto* w = qobject_cast<QWidget*>(target);
    if (!w || w == popup_ || popup_->isAncestorOf(w)) return false;
    QTimer::singleShot(0, this, [f = outside_] { f(); });  // after the click is delivered
    return false;
  }

 private:
  QPointer<QWidget> popup_;
  std::function<void()> outside_;
};

/// Shared by every kind: made on first show, sized by its content when no size is set.
template <class I>
class PopupBase : public CLWWindowImpl<I> {
 public:
  ~PopupBase() override {
    ResetRelay(owner_gone_.get());
    Unfollow();
  }
  HRESULT OnCreate(ILWElement*, IMVData*) override { return S_OK; }
  HRESULT SetOwnerWindow(ILWWindowBase* owner) override {
    Follow(owner);
    return this->inner() ? this->inner()->SetOwnerWindow(owner) : E_FAIL;
  }
  HRESULT Destroy() override {
    ComPtr<IUnknown> hold(this->Identity());
    const HRESULT hr = CLWWindowImpl<I>::Destroy();
    Unfollow();
    return hr;
  }

 protected:
  HRESULT EnsureCreated(const RECT& place) {
    BOOL closed = FALSE;
    this->inner()->IsClosed(&closed);
    if (closed) return E_FAIL;
    UINT_PTR id = 0;
    this->inner()->GetHWND(&id);
    if (id) {
      this->inner()->MoveWindow(place);
      return S_OK;
    }
    return this->inner()->Create(owner_.get(), place, PopupStyle());
  }
  virtual DWORD PopupStyle() { return kPopupStyle; }
  RECT PlaceAt(LONG x, LONG y) {
    SIZE s{};
    this->inner()->GetSize(&s);
    if (s.cx <= 0 || s.cy <= 0) QueryAs<ILWCalcSize>(this->inner())->CalcSize(lw::kNoLimit, lw::kNoLimit, &s);
    return RECT{x, y, x + std::max<LONG>(1, s.cx), y + std::max<LONG>(1, s.cy)};
  }
  /// The popup goes with its owner window. Whoever holds a popup often holds its
  /// owner too; a closed popup lets go of its owner, so that the two make no cycle.
  void Follow(ILWWindowBase* owner) {
    if (owner_.get() == owner) return;
    Unfollow();
    owner_ = owner;
    if (auto element = QueryAs<ILWElement>(owner)) element->AddDestroyListener(owner_gone_.get());
  }
  ILWWindowBase* owner() const { return owner_.get(); }

 private:
  void Unfollow() {
    ComPtr<ILWWindowBase> owner = std::move(owner_);
    if (auto element = QueryAs<ILWElement>(owner.get())) element->RemoveDestroyListener(owner_gone_.get());
  }
  // Before the owner lets go of its native window, which takes the popup's with it.
  void OwnerGone() {
    ComPtr<IUnknown> hold(this->Identity());
    Unfollow();
    if (this->inner() && this->inner()->CloseWindow(FALSE) == S_OK) return;
    if (auto self = QueryAs<ILWElement>(this->Identity())) self->Destroy();
  }

  ComPtr<ILWWindowBase> owner_;
  ComPtr<ILWDestroyListener> owner_gone_ = MakeDestroyRelay([this](ILWElement*) {
    OwnerGone();
    return S_OK;
  });
};

class PopupWindow final : public PopupBase<ILWPopupWindow> {
 public:
  ~PopupWindow() override { Dismissable(false); }
  HRESULT Create(ILWWindowBase* owner, const RECT& screen, DWORD style) override {
    Follow(owner);
    return inner() ? inner()->Create(owner, screen, style | PopupStyle()) : E_FAIL;
  }
  HRESULT PopupAt(LONG x, LONG y) override {
    if (!inner()) return E_FAIL;
    ComPtr<IUnknown> hold(Identity());
    HRESULT hr = EnsureCreated(PlaceAt(x, y));
    if (FAILED(hr)) return hr;
    return Show();
  }
  HRESULT ShowWindow(int command) override {
    if (!inner()) return E_FAIL;
    if (command == kShowHide) {
      StopWatching();
      return inner()->ShowWindow(kShowHide);
    }
    return Show();
  }
  HRESULT Destroy() override {
    StopWatching();
    return PopupBase::Destroy();
  }
  // Filters run before the listeners, so a second dismissal reaches nobody.
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kWindowDeactivated) {
      // One dismissal a showing, whether the native window or a click outside told it first.
      if (told_) {
        if (handled) *handled = TRUE;
        return S_OK;
      }
      told_ = true;
    }
    return FwdEventHandler::OnFilterEvent(sender, event, handled, result);
  }
  HRESULT SetAutoHide(BOOL on) override {
    auto_hide_ = on;
    if (!on) {
      watch_.reset();
      Dismissable(false);
    }
    return S_OK;
  }

 protected:
  // Made typed into when its tree holds an edit by then; the others never take the focus.
  DWORD PopupStyle() override {
    typed_ = HoldsTypedEdit(Node::From(inner()));
    return typed_ ? kPopupStyle & ~kWindowNoActivate : kPopupStyle;
  }

 private:
  // Only a native window made here as one that is typed into; one made on another way shows as it always did.
  bool TypedInto() {
    UINT_PTR id = 0;
    DWORD style = kWindowNoActivate;
    inner()->GetHWND(&id);
    return typed_ && id && SUCCEEDED(inner()->GetStyle(&style)) && !(style & kWindowNoActivate);
  }
  HRESULT Show() {
    // Only a window that takes the focus can have had it.
    QWidget* before = QApplication::activeWindow();
    if (before && (before->windowFlags() & Qt::WindowDoesNotAcceptFocus)) before = nullptr;
    const bool typed = TypedInto();
    const HRESULT hr = inner()->ShowWindow(typed ? kShowNormal : kShowNA);
    QWidget* w = WidgetOf(inner());
    if (typed && w && before != w) back_ = std::make_unique<FocusReturn>(w, before);
    Watch();
    return hr;
  }
  // A watch holds the popup until a click outside: one hidden or destroyed otherwise lets it go.
  void StopWatching() {
    watch_.reset();
    Dismissable(false);
  }
  // Escape in the owner window does what a click outside does.
  void Dismissable(bool on) {
    Node* n = inner() ? Node::From(inner()) : nullptr;
    if (n && n->AsWindow()) n->AsWindow()->SetDismiss(on ? std::function<void()>([this] { Outside(); }) : nullptr);
  }
  void Watch() {
    QWidget* w = WidgetOf(inner());
    Dismissable(auto_hide_ && w);
    if (!auto_hide_ || !w) return;
    told_ = false;
    watch_ = std::make_unique<OutsideClicks>(w, [this, self = ComPtr<IUnknown>(Identity())] { Outside(); });
  }
  // Tells the root's listeners (which may close the popup), then hides it.
  void Outside() {
    ComPtr<IUnknown> hold(Identity());
    watch_.reset();
    // The native window may have told it already, when it lost the activation.
    if (Node* n = Node::From(inner()); n && !told_) {
      LWEvent e;
      e.id = FrameEvent::kWindowDeactivated;
      n->SendEvent(e);
    }
    BOOL closed = TRUE;
    if (inner() && SUCCEEDED(inner()->IsClosed(&closed)) && !closed) inner()->ShowWindow(kShowHide);
  }

  bool auto_hide_ = true, told_ = false, typed_ = false;
  std::unique_ptr<OutsideClicks> watch_;
  std::unique_ptr<FocusReturn> back_;
};

// Typed into: shows activated, in the style its creator asks for, and hides on an
// outside click only when asked to.
class InputWindow final : public PopupBase<ILWPopupWindow> {
 public:
  HRESULT Create(ILWWindowBase* owner, const RECT& screen, DWORD style) override {
    Follow(owner);
    return inner() ? inner()->Create(owner, screen, style) : E_FAIL;
  }
  HRESULT PopupAt(LONG x, LONG y) override {
    if (!inner()) return E_FAIL;
    ComPtr<IUnknown> hold(Identity());
    BOOL closed = FALSE;
    inner()->IsClosed(&closed);
    if (closed) return E_FAIL;
    UINT_PTR id = 0;
    inner()->GetHWND(&id);
    const RECT place = PlaceAt(x, y);
    HRESULT hr = id ? inner()->MoveWindow(place) : inner()->Create(owner(), place, kWindowNormal);
    if (FAILED(hr)) return hr;
    return ShowWindow(kShowNormal);
  }
  HRESULT ShowWindow(int command) override {
    if (!inner()) return E_FAIL;
    HRESULT hr = inner()->ShowWindow(command);
    if (command == kShowHide) {
      watch_.reset();
    } else if (auto_hide_) {
      if (QWidget* w = WidgetOf(inner())) {
        watch_ = std::make_unique<OutsideClicks>(w, [this, self = ComPtr<IUnknown>(Identity())] {
          watch_.reset();
          if (inner()) inner()->ShowWindow(kShowHide);
        });
      }
    }
    return hr;
  }
  HRESULT SetAutoHide(BOOL on) override {
    auto_hide_ = on;
    if (!on) watch_.reset();
    return S_OK;
  }

 private:
  bool auto_hide_ = false;
  std::unique_ptr<OutsideClicks> watch_;
};

class PopupTip final : public PopupBase<ILWPopupTip>, public IMVTimerCallback {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override { return PopupBase::QueryInterface(iid, out); }
  ULONG AddRef() override { return PopupBase::AddRef(); }
  ULONG Release() override { return PopupBase::Release(); }
  // The tip's time runs on the framework's timers, so tests drive it with their clock.
  HRESULT OnTimer(DWORD) override {
    if (inner()) inner()->ShowWindow(kShowHide);
    return S_OK;
  }

  HRESULT ShowAt(ILWFrame* owner, POINT screen, std::u16string_view anchor) override {
    if (!inner()) return E_FAIL;
    ComPtr<IUnknown> hold(Identity());
    if (owner && !this->owner()) {
      ComPtr<ILWWindow> w;
      if (SUCCEEDED(owner->GetOwnerWindow(w.Put())) && w) Follow(w.get());
    }
    RECT r = PlaceAt(screen.x, screen.y);
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    const QString a = ToQ(anchor).toUpper();
    if (a.contains(u"RIGHT")) r.left -= w;
    if (a.contains(u"BOTTOM")) r.top -= h;
    r.right = r.left + w;
    r.bottom = r.top + h;
    HRESULT hr = EnsureCreated(r);
    if (FAILED(hr)) return hr;
    hr = inner()->ShowWindow(kShowNA);
    MVTimer::EraseTimerCallback(this, 0);
    if (timeout_ms_) MVTimer::SetTimeout(timeout_ms_, this, 1);
    return hr;
  }
  HRESULT SetTimeout(DWORD ms) override {
    timeout_ms_ = ms;
    return S_OK;
  }
  // A pending time would hold the closed tip, and with it the window it was shown for.
  HRESULT Destroy() override {
    ComPtr<IUnknown> hold(Identity());
    MVTimer::EraseTimerCallback(this, 0);
    return PopupBase::Destroy();
  }
  HRESULT ShowWindow(int command) override {
    if (command == kShowHide) MVTimer::EraseTimerCallback(this, 0);
    return inner() ? inner()->ShowWindow(command == kShowHide ? kShowHide : kShowNA) : E_FAIL;
  }

 protected:
  bool QueryExtra(REFIID iid, void** out) override {
    if (iid == IMVTimerCallback::kIid) {
      *out = static_cast<IMVTimerCallback*>(this);
      return true;
    }
    return PopupBase::QueryExtra(iid, out);
  }

 private:
  DWORD timeout_ms_ = 0;
};

const KindRegistrar kPopupWindow{ILWPopupWindow::kIid, u"popupwindow",
                                 [] { return ComPtr<IUnknown>(com::Make<PopupWindow>()->Identity()); }};
const KindRegistrar kInputWindow{kInputWindowKind, u"inputwindow",
                                 [] { return ComPtr<IUnknown>(com::Make<InputWindow>()->Identity()); }};
const KindRegistrar kPopupTip{ILWPopupTip::kIid, u"popuptip",
                              [] { return ComPtr<IUnknown>(com::Make<PopupTip>()->Identity()); }};

}  // namespace
}  // namespace lw
