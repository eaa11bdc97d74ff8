/*
 * Keeps records by 32-bit key in sections, each named by an owner and a section name. The service
 * caches a section once opened, so all its openers share one object and see each other's changes.
 * Edits stay in memory until Save writes that section or the save function writes all the open
 * ones.
 */
#include "zimo/services/user_data_service.h"

#include <map>
#include <utility>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "zimo/core/host_log.h"
#include "zimo/services/profile_db.h"

namespace zimo {
namespace {

// Used for log lines only: each UTF-16 unit outside ASCII becomes one '?', so a surrogate pair
// gives two.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

class CUserDataSection final : public com::Object<IUserDataSection> {
 public:
  CUserDataSection(std::shared_ptr<ProfileDb> db, std::u16string owner, std::u16string name)
      : db_(std::move(db)), owner_(std::move(owner)), name_(std::move(name)) {
    // Loading in the constructor means that no caller meets a half-filled section.
    Load();
  }

  HRESULT GetRecord(DWORD key, IMVData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto it = records_.find(key);
    if (it == records_.end()) return E_FAIL;
    return it->second.CopyTo(out);
  }
  HRESULT SetRecord(DWORD key, IMVData* record) override {
    if (!record) return E_POINTER;
    // The map keeps a reference to the caller's object, so changes made to it after this call are
    // saved as well.
    records_[key] = record;
    return S_OK;
  }
  HRESULT RemoveRecord(DWORD key) override { return records_.erase(key) ? S_OK : S_FALSE; }
  HRESULT GetRecords(IMVArray** out) override {
    if (!out) return E_POINTER;
    ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
    for (auto& [key, rec] : records_) arr->Append(rec);
    *out = arr.Detach();
    return S_OK;
  }
  // Keys come in ascending order, the same as in GetRecords, so entry i of one matches entry i of
  // the other while the section is unchanged.
  HRESULT GetKeys(IMVArray** out) override {
    if (!out) return E_POINTER;
    ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
    for (auto& [key, rec] : records_) arr->Append(key);
    *out = arr.Detach();
    return S_OK;
  }
  HRESULT Clear() override {
    records_.clear();
    return S_OK;
  }
  // The index is used as the key itself: index 3 sets the record with key 3, not the third in
  // order.
  HRESULT SetRecordAt(DWORD index, IMVData* record) override { return SetRecord(index, record); }
  HRESULT Save(DWORD flags) override { return Write() ? S_OK : E_FAIL; }

  bool Write() {
    return db_->Transaction([&] {
      // Deleting first is what removes dropped records from disk: with rows 1, 2 and 3 and key 2
      // removed, only 1 and 3 are inserted again. The transaction ties both steps together.
      if (!db_->Run("DELETE FROM records WHERE owner = ?1 AND section = ?2", {owner_, name_})) return false;
      for (auto& [key, rec] : records_) {
        MVBuffer bytes;
        if (FAILED(rec->SaveToBuffer(&bytes))) return false;
        if (!db_->Run("INSERT INTO records(owner, section, key, data) VALUES(?1, ?2, ?3, ?4)",
                      {owner_, name_, static_cast<std::int64_t>(key), std::move(bytes)})) {
          return false;
        }
      }
      return true;
    });
  }

 private:
  void Load() {
    db_->Run("SELECT key, data FROM records WHERE owner = ?1 AND section = ?2", {owner_, name_}, [&](const DbRow& row) {
      std::int64_t key = row.Int(0);
      std::vector<std::uint8_t> bytes = row.Blob(1);
      ComPtr<IMVData> rec = Util::Data::CreateMVData();
      // Keys are stored as 64-bit integers; one outside the DWORD range would be cut to another
      // record's key by the cast below.
      if (key < 0 || key > 0xFFFFFFFFLL || FAILED(rec->LoadFromBuffer(bytes.data(), bytes.size()))) {
        HostLog("store",
                "dropped an unreadable record " + std::to_string(key) + " of " + Narrow(owner_) + "/" + Narrow(name_));
        return;
      }
      records_[static_cast<DWORD>(key)] = rec;
    });
  }

  std::shared_ptr<ProfileDb> db_;
  std::u16string owner_, name_;
  std::map<DWORD, ComPtr<IMVData>> records_;
};

class CUserDataService final : public com::Object<IUserDataService> {
 public:
  explicit CUserDataService(std::shared_ptr<ProfileDb> db) : db_(std::move(db)) {}

  HRESULT OpenSection(BSTR owner, BSTR section, IUserDataSection** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A null BSTR counts as an empty string, and an empty owner or section name is refused.
    std::u16string o = owner ? std::u16string(owner, SysStringLen(owner)) : std::u16string();
    std::u16string s = section ? std::u16string(section, SysStringLen(section)) : std::u16string();
    if (o.empty() || s.empty()) return E_INVALIDARG;
    ComPtr<CUserDataSection>& slot = sections_[{o, s}];
    if (!slot) slot = com::Make<CUserDataSection>(db_, o, s);
    return ComPtr<IUserDataSection>(slot.get()).CopyTo(out);
  }

  void SaveAll() {
    // Sections are written in separate transactions, so one failure does not keep the others from
    // being saved.
    for (auto& [key, section] : sections_) {
      if (!section->Write()) HostLog("store", "could not save section " + Narrow(key.first) + "/" + Narrow(key.second));
    }
  }

 private:
  std::shared_ptr<ProfileDb> db_;
  std::map<std::pair<std::u16string, std::u16string>, ComPtr<CUserDataSection>> sections_;
};

}  // namespace

UserDataStore MakeUserDataService(const std::shared_ptr<ProfileDb>& db) {
  ComPtr<CUserDataService> service = com::Make<CUserDataService>(db);
  CUserDataService* raw = service.get();
  return {ComPtr<IUserDataService>(raw), [service] { service->SaveAll(); }};
}

}  // namespace zimo
