#include "zimo/services/folder_registry.h"

#include <QString>
#include <algorithm>

#include "platform/com/object.h"
#include "platform/services/folder_registry.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

class CFolderRegistry final : public com::Object<IHostFolderRegistry> {
 public:
  HRESULT RegisterFolder(BSTR path, DWORD, DWORD) override {
    std::u16string folder = path ? std::u16string(path, SysStringLen(path)) : std::u16string();
    if (folder.empty()) return E_INVALIDARG;
    if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) return S_FALSE;
    folders_.push_back(folder);
    HostLog("folders", "registered " + QString::fromStdU16String(folder).toStdString());
    return S_OK;
  }
  BOOL IsRegistered(BSTR path) override {
    return path &&
           std::find(folders_.begin(), folders_.end(), std::u16string(path, SysStringLen(path))) != folders_.end();
  }

  const std::vector<std::u16string>& folders() const { return folders_; }

 private:
  std::vector<std::u16string> folders_;
};

}  // namespace

void InstallFolderRegistry(CHostCore& core) {
  auto registry = com::Make<CFolderRegistry>();
  core.AddHostService(IHostFolderRegistry::kIid, [registry] { return ComPtr<IUnknown>(registry->Identity()); });
}

std::vector<std::u16string> RegisteredFolders(CHostCore& core) {
  ComPtr<IHostFolderRegistry> registry;
  if (FAILED(core.QueryService(IHostFolderRegistry::kIid, registry.PutVoid())) || !registry) return {};
  return static_cast<CFolderRegistry*>(registry.get())->folders();
}

}  // namespace zimo
