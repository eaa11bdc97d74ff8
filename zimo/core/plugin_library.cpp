/*
 * Loads a plug-in with dlopen, collects its four entry points and closes it again when the plug-in
 * agrees. An object made by Open has all four pointers set until Unload succeeds.
 */
#include "zimo/core/plugin_library.h"

#include <dlfcn.h>

namespace zimo {
namespace {

// Keeps only the first missing name, so one shared string can serve all four look-ups.
template <class Fn>
Fn Find(void* handle, const char* name, std::string* missing) {
  void* sym = dlsym(handle, name);
  if (!sym && missing->empty()) *missing = name;
  return reinterpret_cast<Fn>(sym);
}

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::string& path, std::string* error) {
  // RTLD_LOCAL keeps the library's symbols to itself; it sees the host only through its imports.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    *error = "cannot load " + path + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  std::string missing;
  PluginExports ex;
  ex.get_class_object = Find<DllGetClassObjectFn>(handle, "DllGetClassObject", &missing);
  ex.can_unload_now = Find<DllCanUnloadNowFn>(handle, "DllCanUnloadNow", &missing);
  ex.register_server = Find<DllRegisterServerFn>(handle, "DllRegisterServer", &missing);
  ex.unregister_server = Find<DllUnregisterServerFn>(handle, "DllUnregisterServer", &missing);
  if (!missing.empty()) {
    dlclose(handle);
    *error = path + " does not export " + missing;
    return nullptr;
  }
  // The private Key lets make_unique reach the public constructor while keeping other code from
  // using it.
  return std::make_unique<PluginLibrary>(Key(), handle, ex);
}

PluginLibrary::~PluginLibrary() { Unload(); }

// Asks the library first, as its code must not be unmapped while in use. Success clears the
// pointers, which would otherwise dangle, and makes a repeated call return true.
bool PluginLibrary::Unload() {
  if (!handle_) return true;
  if (exports_.can_unload_now() != S_OK) return false;
  dlclose(handle_);
  handle_ = nullptr;
  exports_ = PluginExports{};
  return true;
}

}  // namespace zimo
