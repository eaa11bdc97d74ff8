/*
 * Serves named configuration sections from record trees held in memory, with one database row
 * behind each top-level section. The store loads a root on first request, keeps it in a map and
 * hands out thin wrappers; nested sections, arrays and records are fields further down the same
 * tree. Changes reach the database only when the save function runs and writes the loaded roots in
 * one transaction.
 */
#include "zimo/services/user_config_store.h"

#include <map>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "zimo/core/host_log.h"
#include "zimo/services/profile_db.h"

namespace zimo {
namespace {

/// A section is a record: its arrays, records and nested sections are its fields.
class CConfigSection final : public com::Object<IUserConfigSection> {
 public:
  explicit CConfigSection(ComPtr<IMVData> node) : node_(std::move(node)) {}

  HRESULT OpenArray(LPCWSTR key, IMVArray** out) override { return Child<IMVArray>(key, true, out); }
  HRESULT FindArray(LPCWSTR key, IMVArray** out) override { return Child<IMVArray>(key, false, out); }
  HRESULT OpenRecord(LPCWSTR key, IMVData** out) override { return Child<IMVData>(key, true, out); }
  HRESULT FindRecord(LPCWSTR key, IMVData** out) override { return Child<IMVData>(key, false, out); }
  HRESULT OpenSection(LPCWSTR name, IUserConfigSection** out) override { return Nested(name, true, out); }
  HRESULT FindSection(LPCWSTR name, IUserConfigSection** out) override { return Nested(name, false, out); }

 private:
  // Common path of the Open and Find calls, which differ only for a missing key: Open makes an
  // empty child, Find answers E_FAIL.
  template <class I>
  HRESULT Child(LPCWSTR key, bool create, I** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!key) return E_INVALIDARG;
    ComPtr<I> found;
    const MVValue* held = node_->Find(key);
    if (held) {
      // A field of another kind is neither read nor replaced.
      if (held->type != MVTraits<ComPtr<I>>::kType || !node_->GetAs(key, &found) || !found) return E_FAIL;
      return found.CopyTo(out);
    }
    if (!create) return E_FAIL;
    if constexpr (std::is_same_v<I, IMVArray>) {
      found = Util::Data::CreateMVArray();
    } else {
      found = Util::Data::CreateMVData();
    }
    // The new child joins its parent before the caller gets it, so that what is filled in later
    // belongs to the tree being saved.
    node_->SetAs(key, found);
    return found.CopyTo(out);
  }

  // A nested section is stored as a plain record, so OpenRecord and OpenSection with one name
  // reach the same field.
  HRESULT Nested(LPCWSTR name, bool create, IUserConfigSection** out) {
    if (!out) return E_POINTER;
    ComPtr<IMVData> child;
    HRESULT hr = Child<IMVData>(name, create, child.Put());
    *out = nullptr;
    if (FAILED(hr)) return hr;
    *out = com::Make<CConfigSection>(child).Detach();
    return S_OK;
  }

  ComPtr<IMVData> node_;
};

class CUserConfigStore final : public com::Object<IUserConfigStore> {
 public:
  explicit CUserConfigStore(std::shared_ptr<ProfileDb> db) : db_(std::move(db)) {}

  HRESULT FindSection(LPCWSTR name, DWORD flags, IUserConfigSection** out) override {
    return Section(name, false, out);
  }
  HRESULT OpenSection(LPCWSTR name, DWORD, DWORD, IUserConfigSection** out) override {
    return Section(name, true, out);
  }

  // The first root that fails to serialize or write ends the batch; the failure is only logged.
  void SaveAll() {
    bool ok = db_->Transaction([&] {
      for (auto& [name, root] : roots_) {
        MVBuffer bytes;
        if (FAILED(root->SaveToBuffer(&bytes))) return false;
        // Rows of sections that were not loaded in this run are left as they are.
        if (!db_->Run("INSERT INTO sections(name, data) VALUES(?1, ?2) "
                      "ON CONFLICT(name) DO UPDATE SET data = excluded.data",
                      {name, std::move(bytes)})) {
          return false;
        }
      }
      return true;
    });
    if (!ok) HostLog("store", "could not save the configuration");
  }

 private:
  // A root made here enters the map at once, so it is saved even if it stays empty. A failed Find
  // caches nothing and asks the database again next time.
  HRESULT Section(LPCWSTR name, bool create, IUserConfigSection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!name || !*name) return E_INVALIDARG;
    std::u16string key(name);
    auto it = roots_.find(key);
    if (it == roots_.end()) {
      ComPtr<IMVData> root = Load(key);
      if (!root) {
        if (!create) return E_FAIL;
        root = Util::Data::CreateMVData();
      }
      it = roots_.emplace(key, root).first;
    }
    *out = com::Make<CConfigSection>(it->second).Detach();
    return S_OK;
  }

  // Null stands for both a missing row and an unreadable one; OpenSection then starts from an
  // empty record.
  ComPtr<IMVData> Load(const std::u16string& name) {
    ComPtr<IMVData> root;
    db_->Run("SELECT data FROM sections WHERE name = ?1", {name}, [&](const DbRow& row) {
      std::vector<std::uint8_t> bytes = row.Blob(0);
      ComPtr<IMVData> rec = Util::Data::CreateMVData();
      if (SUCCEEDED(rec->LoadFromBuffer(bytes.data(), bytes.size()))) {
        root = rec;
      } else {
        HostLog("store", "dropped an unreadable configuration section");
      }
    });
    return root;
  }

  std::shared_ptr<ProfileDb> db_;
  std::map<std::u16string, ComPtr<IMVData>> roots_;
};

}  // namespace

UserConfigStore MakeUserConfigStore(const std::shared_ptr<ProfileDb>& db) {
  // The save function holds its own reference, so the store lives until that function is destroyed
  // too.
  ComPtr<CUserConfigStore> store = com::Make<CUserConfigStore>(db);
  return {ComPtr<IUserConfigStore>(store.get()), [store] { store->SaveAll(); }};
}

}  // namespace zimo
