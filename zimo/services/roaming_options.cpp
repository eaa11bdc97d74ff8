#include "zimo/services/roaming_options.h"

#include <map>
#include <optional>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/adv_config_ext.h"
#include "zimo/core/extension_registry.h"
#include "zimo/services/profile_db.h"

namespace zimo {
namespace {

// The owners of options: listed at IMVAdvConfigExt without a filter (item
// listeners carry one).
std::vector<ComPtr<IMVAdvConfigExt>> Owners(const ExtensionRegistry& registry) {
  std::vector<ComPtr<IMVAdvConfigExt>> owners;
  for (const auto& entry : registry.Snapshot(IMVAdvConfigExt::kIid)) {
    GUID filter{};
    entry->GetRegistration(&filter, nullptr);
    ComPtr<IMVAdvConfigExt> owner;
    if (filter == GUID_NULL && SUCCEEDED(entry->GetExtensionObject(IMVAdvConfigExt::kIid, owner.PutVoid())) && owner) {
      owners.push_back(owner);
    }
  }
  return owners;
}

class CRoamingCollector final : public com::Object<IAdvConfigCollector> {
 public:
  explicit CRoamingCollector(ProfileDb& db) : db_(db) {}
  HRESULT AddItem(WORD id, IMVData* record) override {
    MVBuffer bytes;
    if (!record || FAILED(record->SaveToBuffer(&bytes))) return E_INVALIDARG;
    const bool ok =
        db_.Run("INSERT INTO roaming(id, data) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET data = excluded.data",
                {static_cast<std::int64_t>(id), std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    return ok ? S_OK : E_FAIL;
  }

 private:
  ProfileDb& db_;
};

class CRoamingContainer final : public com::Object<IAdvConfigContainer> {
 public:
  explicit CRoamingContainer(ProfileDb& db) {
    db.Run("SELECT id, data FROM roaming", {}, [this](const DbRow& row) {
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      const std::vector<std::uint8_t> bytes = row.Blob(1);
      // A record that does not read back is not part of the download.
      if (record && SUCCEEDED(record->LoadFromBuffer(bytes.data(), bytes.size()))) {
        records_[static_cast<WORD>(row.Int(0))] = record;
      }
    });
  }
  HRESULT GetItem(WORD id, IMVData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto found = records_.find(id);
    if (found == records_.end()) return S_FALSE;
    *out = ComPtr<IMVData>(found->second).Detach();
    return S_OK;
  }

 private:
  std::map<WORD, ComPtr<IMVData>> records_;
};

class CHostValueService final : public com::Object<IHostValueService> {
 public:
  CHostValueService(std::shared_ptr<ProfileDb> db, const ExtensionRegistry* owners)
      : db_(std::move(db)), owners_(owners) {}

  HRESULT QueryValue(DWORD id, DWORD_PTR param, DWORD* value) override {
    if (!value) return E_POINTER;
    if (param) {
      auto it = run_only_.find({id, param});
      if (it == run_only_.end()) return E_FAIL;
      *value = it->second;
      return S_OK;
    }
    // An owner writes a BOOL or a single byte; the rest of the word stays zero.
    if (ComPtr<IMVAdvConfigExt> owner = OwnerOf(id)) {
      DWORD read = 0;
      owner->GetValue(static_cast<WORD>(id), 0, &read);
      *value = read;
      return S_OK;
    }
    // The table is written only here, so what was read or written once is known; editors
    // ask on every key.
    auto known = stored_.find(id);
    if (known == stored_.end()) {
      std::optional<DWORD> read;
      const bool ran = db_->Run("SELECT value FROM options WHERE id = ?1", {static_cast<std::int64_t>(id)},
                                [&](const DbRow& row) { read = static_cast<DWORD>(row.Int(0)); });
      if (!ran) return E_FAIL;
      known = stored_.emplace(id, read).first;
    }
    if (!known->second) return E_FAIL;
    *value = *known->second;
    return S_OK;
  }

  HRESULT SetValue(DWORD id, DWORD_PTR param, const DWORD* value) override {
    if (!value) return E_POINTER;
    DWORD current = 0;
    if (SUCCEEDED(QueryValue(id, param, &current)) && current == *value) return S_FALSE;
    if (param) {
      run_only_[{id, param}] = *value;
      return S_OK;
    }
    if (ComPtr<IMVAdvConfigExt> owner = OwnerOf(id)) {
      auto collector = com::Make<CRoamingCollector>(*db_);
      return owner->SetValue(static_cast<WORD>(id), 0, value, collector.get());
    }
    bool ok =
        db_->Run("INSERT INTO options(id, value) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET value = excluded.value",
                 {static_cast<std::int64_t>(id), static_cast<std::int64_t>(*value)});
    if (!ok) return E_FAIL;
    stored_[id] = *value;
    return S_OK;
  }

 private:
  ComPtr<IMVAdvConfigExt> OwnerOf(DWORD id) const {
    if (!owners_ || id > 0xFFFF) return nullptr;
    for (ComPtr<IMVAdvConfigExt>& owner : Owners(*owners_)) {
      DWORD probe = 0;
      if (SUCCEEDED(owner->GetValue(static_cast<WORD>(id), 0, &probe))) return owner;
    }
    return nullptr;
  }

  std::shared_ptr<ProfileDb> db_;
  const ExtensionRegistry* owners_;
  std::map<std::pair<DWORD, DWORD_PTR>, DWORD> run_only_;
  std::map<DWORD, std::optional<DWORD>> stored_;  // the table's rows read or written; none: no row
};

}  // namespace

ComPtr<IHostValueService> MakeHostValueService(const std::shared_ptr<ProfileDb>& db, const ExtensionRegistry* owners) {
  return com::Make<CHostValueService>(db, owners);
}

void UploadRoamingOptions(const ExtensionRegistry& owners, ProfileDb& db) {
  auto collector = com::Make<CRoamingCollector>(db);
  for (ComPtr<IMVAdvConfigExt>& owner : Owners(owners)) owner->CollectUploadData(collector.get());
}

void ApplyRoamingDownload(const ExtensionRegistry& owners, ProfileDb& db) {
  auto container = com::Make<CRoamingContainer>(db);
  for (ComPtr<IMVAdvConfigExt>& owner : Owners(owners)) owner->ApplyDownloadData(container.get());
}

}  // namespace zimo
