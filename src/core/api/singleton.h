#pragma once
// Process-wide objects that the host creates on request, one per class id, kept by
// the plug-in's singleton service until the host shuts the services down.

#include "core/api/export.h"
#include "platform/com/com_ptr.h"
#include "platform/services/setting_store.h"
#include "platform/services/skrib_singleton_service.h"

namespace SKCommon::API {

/// The kept object of `clsid` queried for `iid`, created through the host core on
/// the first request. Non-zero on success; 0 (and *out untouched) without the service.
SKRIB_EXPORT int GetSingletonObj(const GUID& clsid, const GUID& iid, void** out);
/// The kept object of `clsid` queried for `iid`; 0 when none is kept. Creates nothing.
SKRIB_EXPORT int QuerySingletonObj(const GUID& clsid, const GUID& iid, void** out);

}  // namespace SKCommon::API

namespace Util::Core {

/// The singleton whose class id is I's interface id, as the host's objects are made.
template <class I>
ComPtr<I> GetSingleton() {
  ComPtr<I> object;
  SKCommon::API::GetSingletonObj(I::kIid, I::kIid, object.PutVoid());
  return object;
}

/// The same without creating it.
template <class I>
ComPtr<I> QuerySingleton() {
  ComPtr<I> object;
  SKCommon::API::QuerySingletonObj(I::kIid, I::kIid, object.PutVoid());
  return object;
}

}  // namespace Util::Core

/// The plug-in's singleton service, through the core's service look-up.
ComPtr<ISkribSingletonService> GetSingletonService();
/// The host's settings store with the temporary record, a singleton.
ComPtr<ISkribSettingStore> GetSettingStore();
