#pragma once
// A plug-in library as the host sees it: its four entry points, found with dlopen
// and dlsym, or handed in directly by a host that links the plug-in statically.

#include <memory>
#include <string>

#include "platform/services/plugin_exports.h"

namespace zimo {

struct PluginExports {
  DllGetClassObjectFn get_class_object = nullptr;
  DllCanUnloadNowFn can_unload_now = nullptr;
  DllRegisterServerFn register_server = nullptr;
  DllUnregisterServerFn unregister_server = nullptr;

  bool Complete() const { return get_class_object && can_unload_now && register_server && unregister_server; }
};

class PluginLibrary {
 public:
  /// Loads the library at `path`; null with `*error` set when it cannot be loaded
  /// or lacks an entry point.
  static std::unique_ptr<PluginLibrary> Open(const std::string& path, std::string* error);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const PluginExports& exports() const { return exports_; }
  /// Unloads when the library says it may (DllCanUnloadNow gives S_OK); false and
  /// still loaded otherwise.
  bool Unload();
  bool loaded() const { return handle_ != nullptr; }

 private:
  class Key {
    friend class PluginLibrary;
    Key() = default;
  };

 public:
  PluginLibrary(Key, void* handle, const PluginExports& exports) : handle_(handle), exports_(exports) {}

 private:
  void* handle_;
  PluginExports exports_;
};

}  // namespace zimo
