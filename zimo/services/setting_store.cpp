#include "zimo/services/setting_store.h"

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "zimo/services/profile_db.h"

namespace zimo {
namespace {

enum class SettingType : std::int64_t { kBool = 1, kDWord = 2 };

class CSettings final : public com::Object<ISkribSettings> {
 public:
  explicit CSettings(std::shared_ptr<ProfileDb> db) : db_(std::move(db)) {}

  HRESULT SetBool(LPCWSTR key, BOOL value) override { return Write(key, SettingType::kBool, value ? 1 : 0); }
  HRESULT GetBool(LPCWSTR key, BOOL* value) override {
    if (!value) return E_POINTER;
    std::int64_t v = 0;
    if (!Read(key, SettingType::kBool, &v)) return E_FAIL;
    *value = v ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT SetDWord(LPCWSTR key, DWORD value) override { return Write(key, SettingType::kDWord, value); }
  HRESULT GetDWord(LPCWSTR key, DWORD* value) override {
    if (!value) return E_POINTER;
    std::int64_t v = 0;
    if (!Read(key, SettingType::kDWord, &v)) return E_FAIL;
    *value = static_cast<DWORD>(v);
    return S_OK;
  }

 private:
  HRESULT Write(LPCWSTR key, SettingType type, std::int64_t value) {
    if (!key) return E_POINTER;
    bool ok = db_->Run(
        "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
        {std::u16string(key), static_cast<std::int64_t>(type), value});
    return ok ? S_OK : E_FAIL;
  }
  bool Read(LPCWSTR key, SettingType type, std::int64_t* value) {
    if (!key) return false;
    bool found = false;
    db_->Run("SELECT value FROM settings WHERE key = ?1 AND type = ?2",
             {std::u16string(key), static_cast<std::int64_t>(type)}, [&](const DbRow& row) {
               *value = row.Int(0);
               found = true;
             });
    return found;
  }

  std::shared_ptr<ProfileDb> db_;
};

class CSettingStore final : public com::Object<ISkribSettingStore> {
 public:
  explicit CSettingStore(const std::shared_ptr<ProfileDb>& db)
      : temp_(Util::Data::CreateMVData()), settings_(com::Make<CSettings>(db)) {}

  HRESULT GetTempData(IMVData** out) override {
    if (!out) return E_POINTER;
    return temp_.CopyTo(out);
  }
  HRESULT GetSettings(ISkribSettings** out) override {
    if (!out) return E_POINTER;
    return ComPtr<ISkribSettings>(settings_.get()).CopyTo(out);
  }

 private:
  ComPtr<IMVData> temp_;
  ComPtr<CSettings> settings_;
};

}  // namespace

ComPtr<ISkribSettingStore> MakeSettingStore(const std::shared_ptr<ProfileDb>& db) {
  return com::Make<CSettingStore>(db);
}

}  // namespace zimo
