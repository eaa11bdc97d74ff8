#include "platform/lw/api/relays.h"

#include "platform/com/object.h"

namespace lw {

namespace {

struct IRelay : IUnknown {
  static constexpr GUID kIid = "C3B8A9E1-2F64-4D1A-9B07-6E2D4C8F1A35"_guid;
  virtual void Reset() = 0;

 protected:
  ~IRelay() = default;
};

/// The shared part: the function, called on a copy, until Reset.
template <class I, class Fn>
class RelayObj : public com::Object<I, IRelay> {
 public:
  explicit RelayObj(Fn fn) : fn_(std::move(fn)) {}
  void Reset() override { fn_ = nullptr; }

 protected:
  template <class... Args>
  HRESULT Call(Args... args) {
    if (!fn_) return E_UNEXPECTED;
    Fn fn = fn_;
    ComPtr<I> self(this);
    return fn(args...);
  }
  bool live() const { return static_cast<bool>(fn_); }

 private:
  Fn fn_;
};

class FrameRelayObj final : public RelayObj<ILWFrameListener, FrameRelayFn> {
 public:
  using RelayObj::RelayObj;
  HRESULT OnNotify(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    return Call(sender, event, handled, result);
  }
};

class ControlEventRelayObj final : public RelayObj<ILWControlEventListener, ControlEventRelayFn> {
 public:
  using RelayObj::RelayObj;
  HRESULT OnEvent(DWORD id, ILWElement* sender, IMVData* params) override { return Call(id, sender, params); }
  HRESULT OnNamedEvent(std::u16string_view, ILWElement*, IMVData*) override { return live() ? S_OK : E_UNEXPECTED; }
};

class DestroyRelayObj final : public RelayObj<ILWDestroyListener, DestroyRelayFn> {
 public:
  using RelayObj::RelayObj;
  HRESULT OnDestroy(ILWElement* element) override { return Call(element); }
};

class AnimationRelayObj final : public RelayObj<ILWAnimationSink, AnimationRelayFn> {
 public:
  using RelayObj::RelayObj;
  HRESULT OnAnimationState(IUnknown* animation, DWORD state) override { return Call(animation, state); }
};

}  // namespace

ComPtr<ILWFrameListener> MakeFrameRelay(FrameRelayFn fn) {
  return ComPtr<ILWFrameListener>(com::Make<FrameRelayObj>(std::move(fn)).get());
}
ComPtr<ILWControlEventListener> MakeControlEventRelay(ControlEventRelayFn fn) {
  return ComPtr<ILWControlEventListener>(com::Make<ControlEventRelayObj>(std::move(fn)).get());
}
ComPtr<ILWDestroyListener> MakeDestroyRelay(DestroyRelayFn fn) {
  return ComPtr<ILWDestroyListener>(com::Make<DestroyRelayObj>(std::move(fn)).get());
}
ComPtr<ILWAnimationSink> MakeAnimationRelay(AnimationRelayFn fn) {
  return ComPtr<ILWAnimationSink>(com::Make<AnimationRelayObj>(std::move(fn)).get());
}

void ResetRelay(IUnknown* relay) {
  if (auto r = QueryAs<IRelay>(relay)) r->Reset();
}

}  // namespace lw
