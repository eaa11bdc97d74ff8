#pragma once
// The plug-in's way to the host core: services by id, listeners by interface id,
// new objects by class id. Every call asks the core anew and fails softly (FALSE,
// out pointer untouched) while the plug-in is not started.

#include <string>
#include <vector>

#include "core/api/export.h"
#include "platform/com/com_ptr.h"
#include "platform/services/extension_point.h"
#include "platform/services/mv_core.h"

namespace SKCommon::API {

/// The core with a reference for the caller; FALSE (and *out untouched) while none is kept.
SKRIB_EXPORT BOOL GetPluginCore(IMVCore** out);

}  // namespace SKCommon::API

/// The service registered for `sid`, with a reference.
BOOL QueryServiceByIid(REFIID sid, void** out);
BOOL QueryExtensionPoint(REFIID listener, IHostExtensionPoint** out);
/// Lists `object` as a listener of `listener`; it stays listed until RemoveExtension.
/// `param` is 0, flags, or the filter record of a route listener (IMVCore).
BOOL AddExtension(REFIID listener, REFGUID filter, DWORD_PTR param, IUnknown* object);
BOOL RemoveExtension(REFIID listener, IUnknown* object);
/// A new object of a host or plug-in class, with one reference for the caller.
BOOL CreateObjectByIid(REFGUID id, REFIID iid, void** out);
/// The host's download object (one per owner), as an IMVDownloader.
BOOL CreateCoreObject(void** out);
/// The plug-in's name as the host knows it; empty without a core.
std::u16string GetPluginName();
/// "GlobalSysTemp:" + the plug-in's name + "\".
std::u16string GetPluginTempDir();

namespace core::detail {

/// The listed objects of `listener` that answer it, queried for it, in registration
/// order; with `match` (an IHostExtensionMatch) only the entries it accepts. Stops
/// at the first entry that is not an extension entry.
std::vector<ComPtr<IUnknown>> CollectExtensionObjects(REFIID listener, LPCWSTR event, IUnknown* match = nullptr);

}  // namespace core::detail

/// The listeners of I, each held, in registration order. `event` names the firing;
/// `match` (may be null) keeps only the listeners it accepts.
template <class I>
std::vector<ComPtr<I>> CollectExtensions(LPCWSTR event = u"", IUnknown* match = nullptr) {
  std::vector<ComPtr<I>> out;
  for (ComPtr<IUnknown>& object : core::detail::CollectExtensionObjects(I::kIid, event, match)) {
    out.push_back(ComPtr<I>::Adopt(static_cast<I*>(object.Detach())));
  }
  return out;
}

namespace Util::Core {

/// The service of interface I, looked up by I's own id; empty when there is none.
template <class I>
ComPtr<I> GetService() {
  ComPtr<I> service;
  QueryServiceByIid(I::kIid, service.PutVoid());
  return service;
}

/// A new object of class `clsid` (by default the interface id) queried for I.
template <class I>
ComPtr<I> CreateObject(REFCLSID clsid = I::kIid) {
  ComPtr<I> object;
  CreateObjectByIid(clsid, I::kIid, object.PutVoid());
  return object;
}

}  // namespace Util::Core
