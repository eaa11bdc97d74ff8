#include "zimo/services/buddy_info_service.h"

#include <map>
#include <utility>

#include "platform/com/object.h"
#include "platform/services/contact.h"
#include "platform/services/host_buddy_info.h"
#include "zimo/core/host_core.h"

namespace zimo {
namespace {

// The contacts' own records come from the accounts the host keeps; the names the
// user gave them are set by the host's contact windows.
class CBuddyInfoService final : public com::Object<IHostBuddyInfoService> {
 public:
  explicit CBuddyInfoService(ComPtr<IHostAccountStore> accounts) : accounts_(std::move(accounts)) {}

  HRESULT GetBuddyRecord(DWORD uin, DWORD kind, IMVData** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!Util::Contact::IsBuddy(uin)) return E_FAIL;
    auto it = records_.find({uin, kind});
    if (it != records_.end()) return it->second.CopyTo(out);
    if (kind != kBuddyRecordNick || !accounts_) return E_FAIL;
    ComPtr<IMVData> account;
    std::u16string nick;
    if (FAILED(accounts_->QueryRecord(uin, kAccountRecord, account.Put())) || !account ||
        !account->Get(Key<std::u16string>{u"strNick"}, &nick))
      return E_FAIL;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kBuddyNickname, nick);
    *out = record.Detach();
    return S_OK;
  }
  HRESULT SetBuddyRecord(DWORD uin, DWORD kind, IMVData* record) override {
    if (record) {
      records_[{uin, kind}] = ComPtr<IMVData>(record);
    } else {
      records_.erase({uin, kind});
    }
    return S_OK;
  }

 private:
  ComPtr<IHostAccountStore> accounts_;
  std::map<std::pair<DWORD, DWORD>, ComPtr<IMVData>> records_;
};

}  // namespace

void InstallBuddyInfoService(CHostCore& core, ComPtr<IHostAccountStore> accounts) {
  ComPtr<IHostBuddyInfoService> service(com::Make<CBuddyInfoService>(std::move(accounts)).get());
  core.AddHostService(
      IHostBuddyInfoService::kIid, [service] { return ComPtr<IUnknown>(service.get()); }, nullptr);
}

}  // namespace zimo
