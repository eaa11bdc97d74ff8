// The receiver names of private messages: fans and earlier receivers matched in
// their "@account(nick)" form; every private message published adds its receiver.

#include "social/api/private_msg_logic.h"

#include <set>
#include <string>
#include <tuple>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/api/account_query.h"
#include "platform/com/bstr.h"
#include "platform/services/account_store.h"
#include "platform/services/user_data_service.h"
#include "social/api/fans_list_mgr.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/msg_record_keys.h"

namespace {

constexpr char16_t kOwner[] = u"Skrib";
constexpr char16_t kReceivers[] = u"PrivateMsgRecver";
constexpr BYTE kPrivateMsg = 3;

std::u16string NameForm(const std::u16string& account, const std::u16string& nick) {
  return nick.empty() ? u"@" + account : u"@" + account + u"(" + nick + u")";
}

// Where `typed` stands in the user's name form, or npos.
std::size_t MatchAt(const std::u16string& typed, IMVData* user) {
  if (typed.empty() || typed == u"@" || !user) return std::u16string::npos;
  return NameForm(user->Value(AccountKey::kAccountId), user->Value(AccountKey::kNick)).find(typed);
}

// Sorted by position, then by name form; one entry a position and name form.
struct ReceiverKey {
  std::size_t position;
  std::u16string form, account, nick;
  bool operator<(const ReceiverKey& o) const { return std::tie(position, form) < std::tie(o.position, o.form); }
};

class CPrivateMsgLogic final : public com::Containable<Service<IPrivateMsgLogic, ISkribMsgMgrEvt>> {
 public:
  static constexpr CLSID kClsid = "61B229AB-6B3E-4AE4-9428-071E7A599FA4"_guid;

  HRESULT OnInit() override {
    ComPtr<IUserDataService> store = Util::Core::GetService<IUserDataService>();
    if (!store) return E_FAIL;
    store->OpenSection(CMVBSTR(kOwner), CMVBSTR(kReceivers), receivers_.Put());
    return S_OK;
  }
  HRESULT OnExit() override {
    if (receivers_) receivers_->Save(1);
    publishes_.End();
    return S_OK;
  }

  // Fans' names are read straight from their account records.
  HRESULT GetRecverList(BSTR text, IMVArray** out) override {
    if (!text || SysStringLen(text) == 0 || !out) return E_FAIL;
    const std::u16string typed(text, SysStringLen(text));
    ComPtr<IFansListMgr> fans_mgr = Util::Core::GetService<IFansListMgr>();
    if (!fans_mgr) return E_FAIL;
    fans_mgr->UpdateFansList();
    ComPtr<IMVArray> fans;
    if (FAILED(fans_mgr->GetFansInfoList(fans.Put())) || !fans) return E_FAIL;
    ComPtr<IMVArray> result = Util::Data::CreateMVArray();
    if (!result) return E_FAIL;
    std::set<ReceiverKey> keys;
    auto consider = [&](IMVData* user) {
      const std::size_t at = MatchAt(typed, user);
      if (at == std::u16string::npos) return;
      const std::u16string account = user->Value(AccountKey::kAccountId), nick = user->Value(AccountKey::kNick);
      keys.insert({at, NameForm(account, nick), account, nick});
    };
    for (DWORD i = 0; i < fans->GetCount(); ++i) {
      ComPtr<IMVData> fan;
      if (fans->GetAt(i, &fan)) consider(fan.get());
    }
    ComPtr<IMVArray> stored;
    if (receivers_ && SUCCEEDED(receivers_->GetRecords(stored.Put())) && stored) {
      for (DWORD i = 0; i < stored->GetCount(); ++i) {
        ComPtr<IMVData> receiver;
        if (stored->GetAt(i, &receiver)) consider(receiver.get());
      }
    }
    for (const ReceiverKey& key : keys) {
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      if (!record) return E_FAIL;
      record->Set(AccountKey::kNick, key.nick);
      record->Set(AccountKey::kAccountId, key.account);
      result->Append(record);
    }
    *out = result.Detach();
    return S_OK;
  }

  HRESULT OnPublishMsg(UINT64, DWORD, IMVData* sent) override {
    if (!sent || !receivers_ || sent->Value(MsgRecKey::kType) != kPrivateMsg) return S_OK;
    const DWORD receiver = sent->Value(MsgRecKey::kParentSenderUin);
    CMVStringW account, nick;
    UtilSkrib::Account::QueryAccountIdAndNick(receiver, account, nick);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record || receiver == 0) return S_OK;
    record->Set(AccountKey::kNick, std::u16string(nick));
    record->Set(AccountKey::kAccountId, std::u16string(account));
    receivers_->SetRecord(receiver, record.get());
    return S_OK;
  }
  HRESULT OnDeleteMsg(int, IMVArray*) override { return S_OK; }
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }

 private:
  ComPtr<IUserDataSection> receivers_;
  Subscription publishes_ = Listen<ISkribMsgMgrEvt>(this);
};

SKRIB_OBJECT_ENTRY(CPrivateMsgLogic);

}  // namespace
