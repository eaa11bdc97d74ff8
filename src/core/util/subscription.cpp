/*
 * Keeps a listener registered with the plug-in core for as long as a Subscription lives. The core
 * is given a proxy that passes interface queries on to the listening object until it is detached.
 * A non-null proxy_ means that the registration succeeded and End has work to do; a move hands
 * that duty over.
 */
#include "core/api/events.h"
#include "platform/com/object.h"

namespace core::detail {

// Answers for the listening object: the host's queries reach the object itself
// while it is subscribed. Its own identity stays its own.
class ListenerProxy final : public com::Object<IUnknown> {
 public:
  explicit ListenerProxy(IUnknown* object) : object_(object) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IUnknown::kIid || !object_) return Object::QueryInterface(iid, out);
    return object_->QueryInterface(iid, out);
  }
  void Detach() { object_ = nullptr; }

 private:
  IUnknown* object_;  // not owned; cleared before the object goes
};

}  // namespace core::detail

Subscription::Subscription(REFIID listener, IUnknown* object, REFGUID filter, DWORD_PTR param) : listener_(listener) {
  if (!object || !SKCommon::API::GetPluginCore(core_.Put())) return;
  auto proxy = com::Make<core::detail::ListenerProxy>(object);
  if (SUCCEEDED(core_->RegisterExtension(listener, filter, param, proxy.get()))) {
    proxy_ = ComPtr<IUnknown>(proxy.get());
  } else {
    // End never sees this proxy, as it did not reach proxy_, so it must lose its pointer to the
    // object here.
    proxy->Detach();
    core_.Reset();
  }
}

Subscription::Subscription(Subscription&& o) noexcept
    : listener_(o.listener_), proxy_(std::move(o.proxy_)), core_(std::move(o.core_)) {}

Subscription& Subscription::operator=(Subscription&& o) noexcept {
  if (this != &o) {
    // Must come first: listener_ and core_ are still needed to unregister the old proxy.
    End();
    listener_ = o.listener_;
    proxy_ = std::move(o.proxy_);
    core_ = std::move(o.core_);
  }
  return *this;
}

Subscription::~Subscription() { End(); }

void Subscription::End() {
  // Taking proxy_ out makes a second End do nothing. Detaching before unregistering keeps queries
  // made during that call away from the object.
  if (ComPtr<IUnknown> proxy = std::move(proxy_)) {
    static_cast<core::detail::ListenerProxy*>(proxy.get())->Detach();
    core_->UnregisterExtension(listener_, proxy.get());
  }
  core_.Reset();
}
