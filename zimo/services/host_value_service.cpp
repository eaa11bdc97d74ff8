#include "zimo/services/host_value_service.h"

#include <map>

#include "platform/com/object.h"
#include "zimo/services/profile_db.h"

namespace zimo {
namespace {

class CHostValueService final : public com::Object<IHostValueService> {
 public:
  explicit CHostValueService(std::shared_ptr<ProfileDb> db) : db_(db) {}

  HRESULT QueryValue(DWORD id, DWORD_PTR param, DWORD* value) override {
    if (!value) return E_POINTER;
    if (param) {
      auto it = run_only_.find({id, param});
      if (it == run_only_.end()) return E_FAIL;
      *value = it->second;
      return S_OK;
    }
    bool found = false;
    db_->Run("SELECT value FROM options WHERE id = ?1", {static_cast<std::int64_t>(id)}, [&](const DbRow& row) {
      *value = static_cast<DWORD>(row.Int(0));
      found = true;
    });
    return found ? S_OK : E_FAIL;
  }

  HRESULT SetValue(DWORD id, DWORD_PTR param, const DWORD* value) override {
    if (!value) return E_POINTER;
    DWORD current = 0;
    if (SUCCEEDED(QueryValue(id, param, &current)) && current == *value) return S_FALSE;
    if (param) {
      run_only_[{id, param}] = *value;
      return S_OK;
    }
    bool ok =
        db_->Run("INSERT INTO options(id, value) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET value = excluded.value",
                 {static_cast<std::int64_t>(id), static_cast<std::int64_t>(*value)});
    return ok ? S_OK : E_FAIL;
  }

 private:
  std::shared_ptr<ProfileDb> db_;
  std::map<std::pair<DWORD, DWORD_PTR>, DWORD> run_only_;
};

}  // namespace

ComPtr<IHostValueService> MakeHostValueService(std::shared_ptr<ProfileDb> db) {
  return com::Make<CHostValueService>(db);
}

}  // namespace zimo
