#include "zimo/services/buddy_info_service.h"

#include <map>
#include <utility>

#include "platform/com/object.h"
#include "platform/services/contact.h"
#include "platform/services/host_buddy_info.h"
#include "zimo/core/host_core.h"

namespace zimo {
namespace {

constexpr DWORD kNickBit = kBuddyRecordNick;
inline constexpr Key<std::u16string> kSignature{u"strSignature"};

// The contacts' own records come from the buddy file, or else from the accounts the
// host keeps; the names the user gave them come from the file or the host's contact
// windows. Any kind with the nick's bit gets the nick record.
class CBuddyInfoService final : public com::Object<IHostBuddyInfoService> {
 public:
  CBuddyInfoService(ComPtr<IHostAccountStore> accounts, std::shared_ptr<BuddyFile> file)
      : accounts_(std::move(accounts)), file_(std::move(file)) {}

  HRESULT GetBuddyRecord(DWORD uin, DWORD kind, IMVData** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!Util::Contact::IsBuddy(uin)) return E_FAIL;
    auto it = records_.find({uin, kind});
    if (it != records_.end()) return it->second.CopyTo(out);
    if (const BuddyLine* line = file_ ? file_->Find(uin) : nullptr) {
      if (kind == kBuddyRecordNames && line->remark.empty()) return E_FAIL;
      if (kind != kBuddyRecordNames && !(kind & kNickBit)) return E_FAIL;
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      if (kind == kBuddyRecordNames) {
        record->Set(kBuddyRealname, line->remark);
      } else {
        record->Set(kBuddyNickname, line->name);
        record->Set(kSignature, line->signature);
      }
      *out = record.Detach();
      return S_OK;
    }
    if (!(kind & kNickBit) || !accounts_) return E_FAIL;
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
  std::shared_ptr<BuddyFile> file_;
  std::map<std::pair<DWORD, DWORD>, ComPtr<IMVData>> records_;
};

}  // namespace

void InstallBuddyInfoService(CHostCore& core, ComPtr<IHostAccountStore> accounts, std::shared_ptr<BuddyFile> file) {
  ComPtr<IHostBuddyInfoService> service(com::Make<CBuddyInfoService>(std::move(accounts), std::move(file)).get());
  core.AddHostService(
      IHostBuddyInfoService::kIid, [service] { return ComPtr<IUnknown>(service.get()); }, nullptr);
}

}  // namespace zimo
