#pragma once
// Member objects through which an owner reacts to events of elements it does not
// own. Each keeps handlers by (element, event id) and calls the owner's member
// function connected for the pair; the element is its ILWElement identity and the
// key holds the whole pointer.
//
//   CControlEventSink<CTip> events_{this};
//   events_.Connect(close_.get(), ControlEvent::kClick, &CTip::OnClose);   // void OnClose(IMVData*)
//
// Dispatch works on a copy of the handler and holds the sender (and the owner,
// when it is counted) for the call, so a handler may close its own window or
// release its own row.

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/lw/api/relays.h"

namespace lw::detail {

/// Holds a counted owner for the length of a call; does nothing for others.
template <class Owner>
struct OwnerHold {
  explicit OwnerHold(Owner* o) {
    if constexpr (requires(Owner * p) { p->AddRef(); }) {
      if (o) {
        o->AddRef();
        release_ = [o] { o->Release(); };
      }
    }
  }
  ~OwnerHold() {
    if (release_) release_();
  }
  OwnerHold(const OwnerHold&) = delete;
  OwnerHold& operator=(const OwnerHold&) = delete;
  std::function<void()> release_;
};

inline ComPtr<ILWElement> Identity(IUnknown* p) { return QueryAs<ILWElement>(p); }

}  // namespace lw::detail

/// Control events (ILWControlEvents) of child controls.
template <class Owner>
class CControlEventSink {
 public:
  using Handler = std::function<void(IMVData*)>;
  using HandlerEx = std::function<void(DWORD, ILWElement*, IMVData*)>;

  explicit CControlEventSink(Owner* owner) : owner_(owner) {
    listener_ = lw::MakeControlEventRelay(
        [this](DWORD id, ILWElement* sender, IMVData* params) { return OnControlEvent(id, sender, params); });
    destroy_ = lw::MakeDestroyRelay([this](ILWElement* e) { return OnControlDestroy(e); });
  }
  ~CControlEventSink() {
    DisconnectAll();
    lw::ResetRelay(listener_.get());
    lw::ResetRelay(destroy_.get());
  }
  CControlEventSink(const CControlEventSink&) = delete;
  CControlEventSink& operator=(const CControlEventSink&) = delete;

  /// The handler gets the event's record (or null). FALSE when the control
  /// raises no control events or refuses the subscription.
  template <class R>
  BOOL Connect(IUnknown* control, ControlEvent id, R (Owner::*method)(IMVData*)) {
    return Connect(control, ToId(id), method);
  }
  template <class R>
  BOOL Connect(IUnknown* control, DWORD id, R (Owner::*method)(IMVData*)) {
    Owner* owner = owner_;
    return Add(control, id, &handlers_, Handler([owner, method](IMVData* p) { (owner->*method)(p); }));
  }
  /// The handler gets (event id, sender, record): one member for several controls or events.
  template <class R>
  BOOL ConnectEx(IUnknown* control, ControlEvent id, R (Owner::*method)(DWORD, ILWElement*, IMVData*)) {
    return ConnectEx(control, ToId(id), method);
  }
  template <class R>
  BOOL ConnectEx(IUnknown* control, DWORD id, R (Owner::*method)(DWORD, ILWElement*, IMVData*)) {
    Owner* owner = owner_;
    return Add(control, id, &generic_,
               HandlerEx([owner, method](DWORD i, ILWElement* s, IMVData* p) { (owner->*method)(i, s, p); }));
  }

  HRESULT OnControlEvent(DWORD id, ILWElement* sender, IMVData* params) {
    ComPtr<ILWElement> who = lw::detail::Identity(sender);
    Key key{who.get(), id};
    if (auto it = handlers_.find(key); it != handlers_.end()) {
      Handler h = it->second;
      lw::detail::OwnerHold<Owner> hold(owner_);
      h(params);
    } else if (auto g = generic_.find(key); g != generic_.end()) {
      HandlerEx h = g->second;
      lw::detail::OwnerHold<Owner> hold(owner_);
      h(id, sender, params);
    }
    return S_OK;
  }

  /// Forgets a destroyed control and all its handlers.
  HRESULT OnControlDestroy(ILWElement* control) {
    ComPtr<ILWElement> who = lw::detail::Identity(control);
    std::vector<ComPtr<ILWElement>> gone;
    for (auto it = controls_.begin(); it != controls_.end();) {
      if (it->get() == who.get()) {
        gone.push_back(std::move(*it));
        it = controls_.erase(it);
      } else {
        ++it;
      }
    }
    // The handlers go in any case: the control's address may come back as another control's.
    if (auto source = QueryAs<ILWControlEvents>(control)) {
      control->RemoveDestroyListener(destroy_.get());
      source->RemoveEventListener(listener_.get());
    }
    std::erase_if(handlers_, [&](const auto& e) { return e.first.element == who.get(); });
    std::erase_if(generic_, [&](const auto& e) { return e.first.element == who.get(); });
    return S_OK;
  }

  void DisconnectAll() {
    std::vector<ComPtr<ILWElement>> controls = std::move(controls_);
    controls_.clear();
    for (auto& c : controls) {
      if (auto source = c.template As<ILWControlEvents>()) {
        c->RemoveDestroyListener(destroy_.get());
        source->RemoveEventListener(listener_.get());
      }
    }
    generic_.clear();
    handlers_.clear();
  }

  /// Unnamed events reach no handler here.
  HRESULT OnNamedControlEvent(std::u16string_view, ILWElement*, IMVData*) { return S_OK; }

 private:
  struct Key {
    ILWElement* element;
    DWORD id;
    // NOLINTNEXTLINE(modernize-use-nullptr): the checker takes the defaulted comparison's zero for a pointer
    friend auto operator<=>(const Key&, const Key&) = default;
  };

  template <class Map, class H>
  BOOL Add(IUnknown* control, DWORD id, Map* map, H handler) {
    ComPtr<ILWElement> who = lw::detail::Identity(control);
    auto source = QueryAs<ILWControlEvents>(control);
    if (!who || !source) return FALSE;
    if (FAILED(source->AdviseEvent(id, listener_.get()))) return FALSE;
    who->AddDestroyListener(destroy_.get());
    (*map)[Key{who.get(), id}] = std::move(handler);
    if (std::find(controls_.begin(), controls_.end(), who) == controls_.end()) controls_.push_back(who);
    return TRUE;
  }

  ComPtr<ILWControlEventListener> listener_;
  ComPtr<ILWDestroyListener> destroy_;
  std::map<Key, HandlerEx> generic_;
  std::map<Key, Handler> handlers_;
  Owner* owner_;
  std::vector<ComPtr<ILWElement>> controls_;
};

namespace lw {

/// The mechanism shared by CFrameEventSink and CControlMsgSink: frame events of
/// attached elements, keyed by (event id, sender). The destruction of any
/// attached element detaches the sink from all of them and drops every handler.
template <class Owner>
class FrameSinkBase {
 public:
  /// The handler gets (event, handled flag) and answers the event's result; 0 = not handled.
  using Handler = std::function<LRESULT(LWEvent*, BOOL*)>;
  using HandlerEx = std::function<LRESULT(ILWElement*, LWEvent*, BOOL*)>;

  explicit FrameSinkBase(Owner* owner) : owner_(owner) {
    listener_ = MakeFrameRelay([this](ILWElement* sender, LWEvent* ev, BOOL* handled, LRESULT* result) {
      LRESULT r = Dispatch(sender, ev, handled);
      if (result && r) *result = r;
      return S_OK;
    });
    destroy_ = MakeDestroyRelay([this](ILWElement*) {
      DetachAllFrames();
      return S_OK;
    });
  }
  ~FrameSinkBase() {
    DetachAllFrames();
    ResetRelay(listener_.get());
    ResetRelay(destroy_.get());
  }
  FrameSinkBase(const FrameSinkBase&) = delete;
  FrameSinkBase& operator=(const FrameSinkBase&) = delete;

  /// E_FAIL for an element that takes no frame listeners.
  HRESULT AttachFrame(IUnknown* element) {
    auto host = QueryAs<ILWListenerHost>(element);
    auto who = detail::Identity(element);
    if (!host || !who) return E_FAIL;
    who->AddDestroyListener(destroy_.get());
    attached_.push_back(who);
    return host->AddListener(listener_.get());
  }

  /// The result of a handler without one (a 0 answer leaves the default handling).
  template <class R>
  BOOL Bind(IUnknown* element, FrameEvent id, R (Owner::*method)(LWEvent*, BOOL*)) {
    Owner* owner = owner_;
    plain_[Key{ToId(id), detail::Identity(element).get()}] = [owner, method](LWEvent* ev, BOOL* handled) {
      return static_cast<LRESULT>((owner->*method)(ev, handled));
    };
    return TRUE;
  }
  template <class R>
  BOOL BindWithSender(IUnknown* element, FrameEvent id, R (Owner::*method)(ILWElement*, LWEvent*, BOOL*)) {
    Owner* owner = owner_;
    with_sender_[Key{ToId(id), detail::Identity(element).get()}] = [owner, method](ILWElement* s, LWEvent* ev,
                                                                                   BOOL* handled) {
      return static_cast<LRESULT>((owner->*method)(s, ev, handled));
    };
    return TRUE;
  }

  LRESULT Dispatch(ILWElement* sender, LWEvent* ev, BOOL* handled) {
    if (!ev) return 0;
    Key key{ToId(ev->id), sender};
    BOOL dummy = FALSE;
    if (!handled) handled = &dummy;
    if (auto it = plain_.find(key); it != plain_.end()) {
      Handler h = it->second;
      ComPtr<ILWElement> hold_sender(sender);
      detail::OwnerHold<Owner> hold(owner_);
      return h(ev, handled);
    }
    if (auto it = with_sender_.find(key); it != with_sender_.end()) {
      HandlerEx h = it->second;
      ComPtr<ILWElement> hold_sender(sender);
      detail::OwnerHold<Owner> hold(owner_);
      return h(sender, ev, handled);
    }
    return 0;
  }

  void DetachAllFrames() {
    std::vector<ComPtr<ILWElement>> attached = std::move(attached_);
    attached_.clear();
    for (auto& e : attached) {
      if (auto host = e.template As<ILWListenerHost>()) host->RemoveListener(listener_.get());
      e->RemoveDestroyListener(destroy_.get());
    }
    plain_.clear();
    with_sender_.clear();
  }

 private:
  struct Key {
    DWORD id;
    const void* sender;
    // NOLINTNEXTLINE(modernize-use-nullptr): the checker takes the defaulted comparison's zero for a pointer
    friend auto operator<=>(const Key&, const Key&) = default;
  };

  ComPtr<ILWFrameListener> listener_;
  std::map<Key, Handler> plain_;
  std::map<Key, HandlerEx> with_sender_;
  Owner* owner_;
  std::vector<ComPtr<ILWElement>> attached_;
  ComPtr<ILWDestroyListener> destroy_;
};

}  // namespace lw

/// Frame events of frames the owner listens to (paint and size of a bar, mouse of its own frame).
///   frames_.Attach(bar); frames_.Connect(bar, FrameEvent::kPaint, &CList::OnBarPaint);
template <class Owner>
class CFrameEventSink : public lw::FrameSinkBase<Owner> {
 public:
  using lw::FrameSinkBase<Owner>::FrameSinkBase;
  HRESULT Attach(IUnknown* frame) { return this->AttachFrame(frame); }
  /// Replaces a handler of the same (frame, id); attaches nothing.
  template <class R>
  BOOL Connect(IUnknown* frame, FrameEvent id, R (Owner::*method)(LWEvent*, BOOL*)) {
    return this->Bind(frame, id, method);
  }
  template <class R>
  BOOL ConnectWithSender(IUnknown* frame, FrameEvent id, R (Owner::*method)(ILWElement*, LWEvent*, BOOL*)) {
    return this->BindWithSender(frame, id, method);
  }
  void DisconnectAll() { this->DetachAllFrames(); }
};

/// Element messages (enter, leave, size ...) of attached elements and their children.
template <class Owner>
class CControlMsgSink : public lw::FrameSinkBase<Owner> {
 public:
  using lw::FrameSinkBase<Owner>::FrameSinkBase;
  HRESULT Attach(IUnknown* element) { return this->AttachFrame(element); }
  template <class R>
  BOOL AddMsgHandler(IUnknown* element, FrameEvent id, R (Owner::*method)(LWEvent*, BOOL*)) {
    return this->Bind(element, id, method);
  }
  template <class R>
  BOOL AddMsgHandlerEx(IUnknown* element, FrameEvent id, R (Owner::*method)(ILWElement*, LWEvent*, BOOL*)) {
    return this->BindWithSender(element, id, method);
  }
  void DetachAll() { this->DetachAllFrames(); }
};
