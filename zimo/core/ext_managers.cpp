/*
 * Creates the manifest's extension managers on the first look-up and calls OnExit on them at the
 * stop, after which the list stays empty.
 */
#include "zimo/core/ext_managers.h"

#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {

const std::vector<ExtManagers::Made>& ExtManagers::Managers() {
  if (made_ || stopped_ || !core_ || core_->stopping()) return managers_;
  // Set before the loop, so a look-up made during OnInit starts no second round; failed managers
  // are not tried again.
  made_ = true;
  for (const ManifestManager& listed : core_->manifest().managers) {
    const CLSID& clsid = listed.clsid;
    ComPtr<ISkribExtensionProvider> manager;
    if (FAILED(core_->CreatePluginObject(clsid, ISkribExtensionProvider::kIid, manager.PutVoid())) || !manager) {
      HostLog("extension", "cannot create an extension manager " +
                               std::string(com::GuidToString(clsid).begin(), com::GuidToString(clsid).end()));
      continue;
    }
    manager->OnInit();
    managers_.push_back({std::move(manager), listed.frame});
  }
  return managers_;
}

void ExtManagers::Stop() {
  stopped_ = true;
  // Moved out first, so a look-up from within OnExit finds an empty list.
  std::vector<Made> managers = std::move(managers_);
  managers_.clear();
  for (const Made& made : managers) made.manager->OnExit();
}

}  // namespace zimo
