#include "zimo/services/server_config_service.h"

#include <map>
#include <utility>

#include "platform/com/object.h"
#include "platform/services/server_config_evt.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/host_log.h"
#include "zimo/services/profile_db.h"
#include "zimo/services/server_config_defaults.h"

namespace zimo {
namespace {

using FileKey = std::pair<DWORD, DWORD>;  // category, id

class CServerConfigService final : public com::Object<IHostServerConfigService> {
 public:
  CServerConfigService(std::shared_ptr<ProfileDb> db, ExtensionRegistry* listeners, std::string_view file_server)
      : db_(std::move(db)), listeners_(listeners) {
    for (DefaultServerConfigFile& file : DefaultServerConfigFiles(file_server)) {
      files_[{kServerConfigCommon, file.id}] = MVBuffer(file.xml.begin(), file.xml.end());
    }
    db_->Run("SELECT category, id, data FROM server_config", {}, [this](const DbRow& row) {
      files_[{static_cast<DWORD>(row.Int(0)), static_cast<DWORD>(row.Int(1))}] = row.Blob(2);
    });
  }

  HRESULT GetContent(DWORD category, DWORD id, IMVData** out) override {
    if (!out) return E_POINTER;
    auto it = files_.find({category, id});
    if (it == files_.end()) return E_FAIL;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kServerConfigContent, it->second);
    *out = record.Detach();
    return S_OK;
  }

  HRESULT ReplaceContent(DWORD category, DWORD id, const BYTE* data, DWORD size) override {
    if (!data && size) return E_POINTER;
    MVBuffer bytes(data, data + size);
    if (!db_->Run("INSERT INTO server_config(category, id, data) VALUES(?1, ?2, ?3) "
                  "ON CONFLICT(category, id) DO UPDATE SET data = excluded.data",
                  {static_cast<std::int64_t>(category), static_cast<std::int64_t>(id), bytes})) {
      HostLog("config", "server configuration file " + std::to_string(id) + " is kept for this run only");
    }
    files_[{category, id}] = std::move(bytes);
    // The announcement's category is 16 bits wide; wider ones are nobody's listeners' business.
    if (category <= 0xFFFF) {
      listeners_->Fire<IMVServerConfigEvt>([&](IMVServerConfigEvt* sink) {
        sink->OnConfigUpdate(static_cast<WORD>(category), id, kServerConfigReplaced);
      });
    }
    return S_OK;
  }

 private:
  std::shared_ptr<ProfileDb> db_;
  ExtensionRegistry* listeners_;
  std::map<FileKey, MVBuffer> files_;
};

}  // namespace

ComPtr<IHostServerConfigService> MakeServerConfigService(std::shared_ptr<ProfileDb> db, ExtensionRegistry* listeners,
                                                         std::string_view file_server) {
  return com::Make<CServerConfigService>(std::move(db), listeners, file_server);
}

}  // namespace zimo
