#pragma once
// The bases of every UI object that wraps a framework object:
//
//   class CTipCtrl final : public lw::CLWControlImpl<ITipCtrl> {
//    public:
//     HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
//       if (FAILED(LoadLayout(u"Skribxtml:\\Skrib\\Skrib.xml|SkribTip", parent))) return E_FAIL;
//       FindChildAs(GetSelfFrame(this), u"btnClose", &close_);
//       events_.Connect(close_.get(), ControlEvent::kClick, &CTipCtrl::OnClose);
//       return S_OK;
//     }
//     ...
//   };
//
// The constructor makes the inner object by the kind's id and tells it this object
// is its outer one; every framework operation then goes to the inner object
// unchanged (E_FAIL when it could not be made), except those the class overrides.
// The inner object calls the outermost object's ILWEventHandler, so overriding
// OnEvent sees the events of the frame and of its children.

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/lw/api/drop.h"
#include "platform/lw/api/export.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/forward.h"
#include "platform/lw/api/listeners.h"

namespace lw {

/// Side forwarders: each operation asks the inner object for the same interface.
/// Every side declares the look-up of the inner object itself, and the final class's
/// one FwdInner() answers for all of them: a side is its interface and nothing more,
/// so an object carries no shared base and the library no tables for building one.
template <class I>
class FwdSide : public I {
 protected:
  virtual ILWElement* FwdInner() = 0;
  template <class S>
  ComPtr<S> InnerSide() {
    return QueryAs<S>(FwdInner());
  }
};

class FwdFrameListener : public FwdSide<ILWFrameListener> {
 public:
  HRESULT OnNotify(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    auto s = InnerSide<ILWFrameListener>();
    return s ? s->OnNotify(sender, event, handled, result) : S_FALSE;
  }
};

class FwdListenerHost : public FwdSide<ILWListenerHost> {
 public:
  HRESULT AddListener(ILWFrameListener* l) override {
    auto s = InnerSide<ILWListenerHost>();
    return s ? s->AddListener(l) : E_FAIL;
  }
  HRESULT RemoveListener(ILWFrameListener* l) override {
    auto s = InnerSide<ILWListenerHost>();
    return s ? s->RemoveListener(l) : E_FAIL;
  }
};

class FwdEventHandler : public FwdSide<ILWEventHandler> {
 public:
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    auto s = InnerSide<ILWEventHandler>();
    return s ? s->OnEvent(sender, event, handled, result) : E_FAIL;
  }
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    auto s = InnerSide<ILWEventHandler>();
    return s ? s->OnFilterEvent(sender, event, handled, result) : E_FAIL;
  }
};

class FwdControlEvents : public FwdSide<ILWControlEvents> {
 public:
  HRESULT AdviseEvent(DWORD id, ILWControlEventListener* l) override {
    auto s = InnerSide<ILWControlEvents>();
    return s ? s->AdviseEvent(id, l) : E_FAIL;
  }
  HRESULT RemoveEventListener(ILWControlEventListener* l) override {
    auto s = InnerSide<ILWControlEvents>();
    return s ? s->RemoveEventListener(l) : E_FAIL;
  }
  HRESULT RaiseEvent(DWORD id, IMVData* params) override {
    auto s = InnerSide<ILWControlEvents>();
    return s ? s->RaiseEvent(id, params) : E_FAIL;
  }
  HRESULT RaiseNamedEvent(std::u16string_view name, IMVData* params) override {
    auto s = InnerSide<ILWControlEvents>();
    return s ? s->RaiseNamedEvent(name, params) : E_FAIL;
  }
  /// Raises one of the class's own events.
  HRESULT Raise(ControlEvent id, IMVData* params = nullptr) { return RaiseEvent(ToId(id), params); }
};

/// Listed by classes that answer the size query themselves.
class FwdCalcSize : public FwdSide<ILWCalcSize> {
 public:
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    auto s = InnerSide<ILWCalcSize>();
    return s ? s->CalcSize(width, height, out) : E_FAIL;
  }
};

class FwdWindowSideA : public FwdSide<ILWWindowSideA> {
 public:
  HRESULT SetCaptionHeight(LONG height) override {
    auto s = InnerSide<ILWWindowSideA>();
    return s ? s->SetCaptionHeight(height) : E_FAIL;
  }
  HRESULT SetMinSize(SIZE size) override {
    auto s = InnerSide<ILWWindowSideA>();
    return s ? s->SetMinSize(size) : E_FAIL;
  }
};

class FwdWindowSideB : public FwdSide<ILWWindowSideB> {
 public:
  HRESULT SetWindowAlpha(BYTE alpha) override {
    auto s = InnerSide<ILWWindowSideB>();
    return s ? s->SetWindowAlpha(alpha) : E_FAIL;
  }
  HRESULT GetWindowAlpha(BYTE* out) override {
    auto s = InnerSide<ILWWindowSideB>();
    return s ? s->GetWindowAlpha(out) : E_FAIL;
  }
};

/// A window's drop target. An object whose inner one takes no drops (a control)
/// answers DROPEFFECT_NONE.
class FwdDropTarget : public FwdSide<IDropTarget> {
 public:
  HRESULT DragEnter(const LWDropData* data, DWORD keys, POINT screen, DWORD* effect) override {
    auto s = InnerSide<IDropTarget>();
    return s ? s->DragEnter(data, keys, screen, effect) : TakesNone(effect);
  }
  HRESULT DragOver(DWORD keys, POINT screen, DWORD* effect) override {
    auto s = InnerSide<IDropTarget>();
    return s ? s->DragOver(keys, screen, effect) : TakesNone(effect);
  }
  HRESULT DragLeave() override {
    auto s = InnerSide<IDropTarget>();
    return s ? s->DragLeave() : S_OK;
  }
  HRESULT Drop(const LWDropData* data, DWORD keys, POINT screen, DWORD* effect) override {
    auto s = InnerSide<IDropTarget>();
    return s ? s->Drop(data, keys, screen, effect) : TakesNone(effect);
  }

 private:
  static HRESULT TakesNone(DWORD* effect) {
    if (!effect) return E_POINTER;
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
};

/// The element the layout look-ups of a UI object start from: its outermost
/// object's frame, without a reference (the object holds it).
LW_EXPORT ILWFrame* GetSelfFrame(IUnknown* object);

/// Finds the descendant `name` of `parent` as I; false (and *out untouched)
/// without a parent, a name or an out pointer, or when the child is missing or of another kind.
template <class I>
bool FindChildAs(ILWFrame* parent, std::u16string_view name, ComPtr<I>* out) {
  if (!parent || name.empty() || !out) return false;
  ComPtr<ILWElement> child;
  if (FAILED(parent->FindChild(name, child.Put())) || !child) return false;
  ComPtr<I> typed = child.template As<I>();
  if (!typed) return false;
  *out = std::move(typed);
  return true;
}
template <class I>
bool FindChildControl(ILWFrame* parent, std::u16string_view name, ComPtr<I>* out) {
  return FindChildAs<I>(parent, name, out);
}

/// The size the layout gives a frame. A frame that is hidden, or lies in a hidden one, is not laid out and so has no
/// size of its own: it answers what it measures, its fixed size when it has one. A root is laid out hidden or shown.
LW_EXPORT SIZE LaidOutFrameSize(ILWFrame* frame);
template <class I>
SIZE LaidOutSize(I* frame) {
  ComPtr<ILWFrame> f = QueryAs<ILWFrame>(frame);
  return f ? LaidOutFrameSize(f.get()) : SIZE{};
}

/// False while the frame, or an ancestor below its window's root, is hidden: the layout gives it no place, and its
/// size is the one it last had, or none.
LW_EXPORT bool IsLaidOut(ILWFrame* frame);

/// A fit that reads an element's own size (a row that cuts its name to the width it is given) runs while the element
/// is laid out. Asked while it is not, the fit is owed and runs when the element shows; a size that changes after
/// that is told by kSizeChanged as always.
class OwedFit {
 public:
  /// True when the fit may run now; false, and the fit is owed, while `self` is not laid out.
  bool Ready(ILWFrame* self) {
    owed_ = !IsLaidOut(self);
    return !owed_;
  }
  /// True when `event` tells `self` that it now shows while a fit is owed.
  bool DueOn(ILWElement* sender, IUnknown* self, const LWEvent* event) const {
    if (!owed_ || !event || event->id != FrameEvent::kVisibilityChanged || event->x == 0) return false;
    ComPtr<ILWElement> a = QueryAs<ILWElement>(sender), b = QueryAs<ILWElement>(self);
    return a && a.get() == b.get();
  }

 private:
  bool owed_ = false;
};

/// The kind of a wrapper whose inner object is made by its layout (kinds that are
/// wrappers themselves, such as popup windows, take no layout loaded into them).
inline constexpr GUID kInnerFromLayout = GUID_NULL;

/// One UI object over one inner object of level L, with its side interfaces S;
/// IDispatch and IProvideClassInfo are answered and do nothing.
template <class Own, class L, class... S>
class Wrapper : public com::Object<Forward<Own>, S..., com::Dispatch<IDispatch>, com::NoClassInfo> {
 public:
  using Inner = L;

  /// Makes the inner object of `kind` and becomes its outer object; with
  /// kInnerFromLayout the inner object is the root of the layout loaded later.
  explicit Wrapper(REFCLSID kind = L::kIid) {
    if (kind != kInnerFromLayout) Util::LW::CreateObject(kind, L::kIid, inner_.PutVoid());
    this->fwd_ = inner_.get();
    if (inner_) inner_->SetOuter(this->Identity());
  }

 protected:
  ~Wrapper() override {
    if (inner_) inner_->SetOuter(nullptr);
  }

  /// Builds a layout into the inner object, or, without one, makes the inner
  /// object from the layout. Finds no children and connects nothing.
  HRESULT LoadLayout(std::u16string_view path, ILWElement* parent, std::u16string_view plugin = {}) {
    if (inner_) {
      ILWElement* target = inner_.get();
      return Util::LW::RawCreateLWElementByXtml(path, &target, parent, plugin, 0);
    }
    ILWElement* made = nullptr;
    HRESULT hr = Util::LW::RawCreateLWElementByXtml(path, &made, parent, plugin, 0);
    ComPtr<ILWElement> root = ComPtr<ILWElement>::Adopt(made);
    if (FAILED(hr) || !root) return E_FAIL;
    ComPtr<L> typed = root.template As<L>();
    if (!typed) {
      root->Destroy();
      return E_FAIL;
    }
    inner_ = typed;
    this->fwd_ = inner_.get();
    inner_->SetOuter(this->Identity());
    return S_OK;
  }

  /// The inner object (null when it could not be made).
  L* inner() const { return inner_.get(); }
  ILWFrame* SelfFrame() { return GetSelfFrame(this->Identity()); }

  ILWElement* FwdInner() override { return inner_.get(); }

 private:
  ComPtr<L> inner_;
};

template <class Own, class... Extra>
using CLWElementImpl = Wrapper<Own, ILWElement, FwdFrameListener, Extra...>;
template <class Own, class... Extra>
using CLWFrameImpl = Wrapper<Own, ILWFrame, FwdFrameListener, FwdListenerHost, FwdEventHandler, Extra...>;
template <class Own, class... Extra>
using CLWControlImpl =
    Wrapper<Own, ILWControl, FwdFrameListener, FwdListenerHost, FwdEventHandler, FwdControlEvents, Extra...>;
template <class Own, class... Extra>
using CLWWindowImpl = Wrapper<Own, ILWWindow, FwdFrameListener, FwdListenerHost, FwdEventHandler, FwdControlEvents,
                              FwdWindowSideA, FwdWindowSideB, FwdDropTarget, Extra...>;

}  // namespace lw
