#pragma once
// The host's core object: classes of the host and of the plug-in, services made on
// first look-up, extension points. UI thread only.

#include <functional>
#include <map>
#include <vector>

#include "platform/com/object.h"
#include "platform/services/mv_core.h"
#include "zimo/core/ext_managers.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/manifest.h"
#include "zimo/core/plugin_library.h"

struct IClassFactory;

namespace zimo {

/// Makes a new object of a host class for `iid`.
using ClassMaker = std::function<HRESULT(REFIID iid, void** out)>;
/// Makes a host service on its first look-up.
using ServiceMaker = std::function<ComPtr<IUnknown>()>;

/// When a service's OnExit runs: with the others, or after them.
enum class ExitOrder { kNormal, kLast };

class CHostCore final : public com::Object<IMVCore> {
 public:
  CHostCore(Manifest manifest, PluginExports exports);

  /// Host classes, created by CreateInstance before the plug-in is asked.
  void AddHostClass(REFCLSID clsid, ClassMaker make);
  /// Classes of the GUI framework, asked after the host's and before the plug-in's.
  void SetFrameworkClasses(std::function<HRESULT(REFCLSID, REFIID, void**)> make) { framework_ = std::move(make); }
  /// A host service. `on_exit` runs at ExitServices; the command channel exits last.
  void AddHostService(REFIID sid, ServiceMaker make, std::function<void()> on_exit = {},
                      ExitOrder order = ExitOrder::kNormal);
  ExtensionRegistry& extensions() { return extensions_; }
  /// The extension managers of the host's windows.
  ExtManagers& managers() { return managers_; }
  const Manifest& manifest() const { return manifest_; }

  /// The object of a plug-in class that serves as a service or provider: made once,
  /// with OnInit; null when the class cannot be made or the host is stopping.
  ComPtr<IUnknown> PluginService(REFCLSID clsid, ExitOrder order);
  /// Creates an object of the plug-in through its class object.
  HRESULT CreatePluginObject(REFCLSID clsid, REFIID iid, void** out);

  /// Every started service's OnExit: in reverse order of creation, then the
  /// plug-in's "last" ones, then the host's (the command channel).
  void ExitServices();
  /// Refuses every later look-up, creation and registration, and lets go of
  /// services, listeners and class objects, so that the library may be unloaded.
  void Shutdown();
  bool stopping() const { return stopping_; }
  /// The host's switch of the remind tips: on until the user turns it off in the run.
  bool tips_on() const { return tips_on_; }
  void set_tips_on(bool on) { tips_on_ = on; }

  // IMVCore
  HRESULT CreateInstance(REFCLSID clsid, REFIID iid, void** out) override;
  HRESULT QueryService(REFIID sid, void** out) override;
  HRESULT GetExtensionPoint(REFIID listener, IHostExtensionPoint** out) override;
  HRESULT RegisterExtension(REFIID listener, REFGUID filter, DWORD_PTR param, IUnknown* object) override;
  HRESULT UnregisterExtension(REFIID listener, IUnknown* object) override;
  HRESULT NotifyExtension(REFGUID point, REFGUID target, LPCWSTR name, IMVData* data) override;
  HRESULT GetName(BSTR* out) override;
  HRESULT GetPluginInfo(IPluginInfo** out) override;

 private:
  struct HostService {
    ServiceMaker make;
    std::function<void()> on_exit;
    ExitOrder order;
    ComPtr<IUnknown> object;
  };
  struct Started {
    ComPtr<IUnknown> object;  // a plug-in service, or null for a host one
    std::function<void()> host_exit;
    int rank;  // 0 normal, 1 plug-in last, 2 host last
  };
  class CProvidedEntry;

  void ListManifestExtensions();
  void RunFolderCallback(IUnknown* object);

  Manifest manifest_;
  PluginExports exports_;
  bool stopping_ = false;
  bool tips_on_ = true;
  std::map<GUID, ClassMaker> host_classes_;
  std::function<HRESULT(REFCLSID, REFIID, void**)> framework_;
  std::map<GUID, HostService> host_services_;
  std::map<GUID, ManifestService> plugin_services_;  // by service id
  std::map<GUID, ComPtr<IUnknown>> plugin_objects_;  // by class id
  std::map<GUID, ComPtr<IClassFactory>> factories_;
  std::vector<Started> started_;
  std::vector<ComPtr<CProvidedEntry>> provided_;
  ComPtr<IPluginInfo> info_;
  ExtensionRegistry extensions_;
  ExtManagers managers_{this};
};

}  // namespace zimo
