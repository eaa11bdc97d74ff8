/*
 * Keeps records in memory under (uin, kind), with a second map that leads from an account id to
 * its uin. Only account records feed that second map, so a save or a removal of one has to change
 * both maps together. Saving a list runs each usable entry through the single save, and the
 * queries only read. Nothing here takes a lock.
 */
#include "zimo/services/account_store.h"

#include <map>
#include <string>
#include <utility>

#include "platform/com/object.h"

namespace zimo {
namespace {

class CHostAccountStore final : public com::Object<IHostAccountStore> {
 public:
  HRESULT QueryRecord(DWORD uin, DWORD kind, IMVData** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto it = records_.find({uin, kind});
    if (it == records_.end()) return E_FAIL;
    return it->second.CopyTo(out);
  }

  HRESULT QueryUinByAccount(BSTR account, DWORD* uin) override {
    if (!uin || !account) return E_POINTER;
    auto it = uins_.find(std::u16string(account, SysStringLen(account)));
    if (it == uins_.end()) return E_FAIL;
    *uin = it->second;
    return S_OK;
  }

  HRESULT RemoveRecord(DWORD uin, DWORD kind) override {
    auto it = records_.find({uin, kind});
    if (it == records_.end()) return S_FALSE;
    // Has to run before the erase, since the account id is read from the record that is about to
    // go.
    if (kind == kAccountRecord) ForgetAccountOf(uin, it->second.get());
    records_.erase(it);
    return S_OK;
  }

  HRESULT QueryRecordList(DWORD kind, IMVArray* uins, IMVArray** out) override {
    if (!uins || !out) return E_POINTER;
    ComPtr<IMVArray> found = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!uins->GetAt(i, &uin)) continue;
      // Uins without a record of this kind are left out, so the answer can be shorter than the
      // question and positions need not match: asked for 5, 6, 7 with no record for 6, it holds
      // two entries.
      if (auto it = records_.find({uin, kind}); it != records_.end()) found->Append(it->second);
    }
    *out = found.Detach();
    return S_OK;
  }

  HRESULT SaveRecord(DWORD uin, DWORD kind, IMVData* record) override {
    if (!record) return E_POINTER;
    if (!uin) return E_INVALIDARG;
    ComPtr<IMVData>& kept = records_[{uin, kind}];
    // A profile arrives in parts: each save adds its fields to what is kept. What is kept takes
    // copies of the texts and records, so that the reply the record was read from can go.
    if (kind == kUserInfoRecord && kept) return Util::Data::CopyMVDataOwned(kept.get(), record);
    // Drops the old id first: when uin 7 changes from "a" to "b", "a" would otherwise still lead
    // to 7.
    if (kind == kAccountRecord && kept) ForgetAccountOf(uin, kept.get());
    ComPtr<IMVData> copy = Util::Data::CreateMVData();
    Util::Data::CopyMVDataOwned(copy.get(), record);
    kept = copy;
    if (kind == kAccountRecord) {
      std::u16string account;
      if (kept->Get(AccountKey::kAccountId, &account) && !account.empty()) uins_[account] = uin;
    }
    return S_OK;
  }

  HRESULT SaveRecordList(DWORD kind, IMVArray* records) override {
    if (!records) return E_POINTER;
    for (DWORD i = 0; i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      DWORD uin = 0;
      // Entries without a record or a nonzero uin are skipped, and the call still returns S_OK.
      if (records->GetAt(i, &record) && record && record->Get(AccountKey::kUin, &uin) && uin) {
        SaveRecord(uin, kind, record.get());
      }
    }
    return S_OK;
  }

 private:
  void ForgetAccountOf(DWORD uin, IMVData* record) {
    std::u16string account;
    if (!record->Get(AccountKey::kAccountId, &account)) return;
    // The uin is compared because an id may have moved on: saved for 7 and then for 8, it belongs
    // to 8, and removing 7's record must leave it.
    if (auto it = uins_.find(account); it != uins_.end() && it->second == uin) uins_.erase(it);
  }

  std::map<std::pair<DWORD, DWORD>, ComPtr<IMVData>> records_;  // (uin, kind)
  std::map<std::u16string, DWORD> uins_;                        // account id -> uin
};

}  // namespace

ComPtr<IHostAccountStore> MakeAccountStore() { return ComPtr<IHostAccountStore>(com::Make<CHostAccountStore>().get()); }

}  // namespace zimo
