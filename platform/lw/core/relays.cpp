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

class FrameRelayObj final : public com::Object<ILWFrameListener, IRelay> {
 public:
  explicit FrameRelayObj(FrameRelayFn fn) : fn_(std::move(fn)) {}
  HRESULT OnNotify(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!fn_) return E_UNEXPECTED;
    FrameRelayFn fn = fn_;
    ComPtr<ILWFrameListener> self(this);
    return fn(sender, event, handled, result);
  }
  void Reset() override { fn_ = nullptr; }

 private:
  FrameRelayFn fn_;
};

class ControlEventRelayObj final : public com::Object<ILWControlEventListener, IRelay> {
 public:
  explicit ControlEventRelayObj(ControlEventRelayFn fn) : fn_(std::move(fn)) {}
  HRESULT OnEvent(DWORD id, ILWElement* sender, IMVData* params) override {
    if (!fn_) return E_UNEXPECTED;
    ControlEventRelayFn fn = fn_;
    ComPtr<ILWControlEventListener> self(this);
    return fn(id, sender, params);
  }
  HRESULT OnNamedEvent(std::u16string_view, ILWElement*, IMVData*) override { return fn_ ? S_OK : E_UNEXPECTED; }
  void Reset() override { fn_ = nullptr; }

 private:
  ControlEventRelayFn fn_;
};

class DestroyRelayObj final : public com::Object<ILWDestroyListener, IRelay> {
 public:
  explicit DestroyRelayObj(DestroyRelayFn fn) : fn_(std::move(fn)) {}
  HRESULT OnDestroy(ILWElement* element) override {
    if (!fn_) return E_UNEXPECTED;
    DestroyRelayFn fn = fn_;
    ComPtr<ILWDestroyListener> self(this);
    return fn(element);
  }
  void Reset() override { fn_ = nullptr; }

 private:
  DestroyRelayFn fn_;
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

void ResetRelay(IUnknown* relay) {
  if (auto r = QueryAs<IRelay>(relay)) r->Reset();
}

}  // namespace lw
