#include "core/api/events.h"

Subscription::Subscription(REFIID listener, IUnknown* object, REFGUID filter, DWORD flags) : listener_(listener) {
  if (!object || !SKCommon::API::GetPluginCore(core_.Put())) return;
  if (SUCCEEDED(core_->RegisterExtension(listener, filter, flags, object))) {
    object_ = object;
  } else {
    core_.Reset();
  }
}

void Subscription::End() {
  if (IUnknown* object = std::exchange(object_, nullptr)) core_->UnregisterExtension(listener_, object);
  core_.Reset();
}
