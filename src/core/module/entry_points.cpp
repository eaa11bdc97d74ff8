/*
 * Forwards the library's C entry points to the object map and the registrar; registration also
 * needs the library's own path, which ModulePath finds from the address of one of its functions.
 */
#include <dlfcn.h>

#include <filesystem>

#include "core/module/object_map.h"
#include "core/module/registrar.h"

// The four entry points are the only C names the library shows.
#pragma GCC visibility push(default)
#include "platform/services/plugin_exports.h"
#pragma GCC visibility pop

namespace {

std::u16string ModulePath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) || !info.dli_fname) return {};
  return std::filesystem::path(info.dli_fname).u16string();
}

}  // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return core::module::GetClassObject(clsid, iid, out);
}

// S_OK lets the host unload the library, so it is given only while the module lock count is zero.
HRESULT DllCanUnloadNow() { return com::ModuleLockCount().load() == 0 ? S_OK : S_FALSE; }

HRESULT DllRegisterServer() { return core::module::RegisterServer(core::module::ObjectMap(), ModulePath()); }

HRESULT DllUnregisterServer() { return core::module::UnregisterServer(core::module::ObjectMap()); }

}  // extern "C"
