// The fans list manager: the own fans paged from the relation manager, their
// account records from the host's store (fetched when missing), and the relation
// pushes that change them.

#include "social/api/fans_list_mgr.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/singleton.h"
#include "data/api/account_query.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/contact.h"
#include "platform/services/fans_list.h"
#include "platform/services/push_notify_evt.h"
#include "platform/services/user_record_service.h"
#include "social/api/relation_mgr.h"

namespace {

enum class LoadState { kIdle, kFirstPage, kApplied };

class CFansListMgr final : public Service<IFansListMgr, SkribPushNotifyDefaults<>> {
 public:
  static constexpr CLSID kClsid = "C91E8A6F-CCB3-454D-97FF-F8DAB2E01327"_guid;

  CFansListMgr() {
    page_sink_->SetHandler(&CFansListMgr::OnFansPageCallback);
    account_sink_->SetHandler(&CFansListMgr::OnFansAccountCallback);
  }

  HRESULT OnInit() override {
    pushes_ = Listen<ISkribPushNotifyEvt>(this);
    return S_OK;
  }
  HRESULT OnExit() override {
    pushes_.End();
    return S_OK;
  }

  HRESULT UpdateFansList() override {
    if (state_ != LoadState::kIdle) return S_FALSE;
    state_ = LoadState::kFirstPage;
    received_ = 0;
    if (!AskPage(kFansPageSize)) {
      state_ = LoadState::kIdle;
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT GetFansInfoList(IMVArray** out) override {
    if (!out) return E_FAIL;
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    if (!list) return E_FAIL;
    for (const auto& [uin, record] : fans_) list->Append(record);
    *out = list.Detach();
    return S_OK;
  }

  HRESULT OnNewFansPush(DWORD add, DWORD, DWORD actor, const std::set<DWORD>* targets) override;

 private:
  bool AskPage(WORD count) {
    ComPtr<ISkribRelationMgr> relations = Util::Core::GetService<ISkribRelationMgr>();
    return relations &&
           SUCCEEDED(relations->GetFansList(Util::Contact::GetSelfUin(), 1, received_, count, page_sink_.get()));
  }
  HRESULT OnFansPageCallback(LONG result, UINT_PTR cookie, IMVData* page);
  HRESULT OnFansAccountCallback(LONG result, UINT_PTR cookie, IMVData* reply);
  /// Stores the fan with his account record and notes the change; false without a record.
  bool Keep(DWORD uin, IMVArray* changes);
  void AskPendingRecords();
  static void Note(IMVArray* changes, DWORD uin, bool fan) {
    ComPtr<IMVData> change = Util::Data::CreateMVData();
    if (!change || !changes) return;
    change->Set(FansKey::kUin, uin);
    change->Set(FansKey::kFans, BOOL{fan});
    changes->Append(change);
  }
  static void Tell(IMVArray* changes) {
    if (changes && changes->GetCount() > 0) {
      FireNamed(u"OnFansListChanged", &ISkribFansListEvt::OnFansListChanged, changes);
    }
  }
  static void Finish(SkribFansList::EResult result) {
    FireNamed(u"OnUpdateFansListFinish", &ISkribFansListEvt::OnUpdateFansListFinish, result);
  }

  LoadState state_ = LoadState::kIdle;
  DWORD received_ = 0;
  std::map<DWORD, bool> pending_;  // fans without an account record; true once asked for
  std::map<DWORD, ComPtr<IMVData>> fans_;
  CCallbackSinkHolder<CallbackKeySink<CFansListMgr>> page_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CFansListMgr>> account_sink_{this};
  Subscription pushes_;
};

bool CFansListMgr::Keep(DWORD uin, IMVArray* changes) {
  ComPtr<IMVDataRead> account;
  ComPtr<IMVData> record;
  if (!UtilSkrib::Account::QueryAccountInfoByUin(uin, account.Put()) || !account ||
      FAILED(account->QueryInterface(IMVData::kIid, record.PutVoid())) || !record) {
    return false;
  }
  fans_[uin] = record;
  pending_.erase(uin);
  Note(changes, uin, true);
  return true;
}

HRESULT CFansListMgr::OnFansPageCallback(LONG result, UINT_PTR, IMVData* page) {
  if (result != CALLBACK_RESULT_SUCCEED || !page) {
    state_ = LoadState::kIdle;
    Finish(SkribFansList::EFail);
    return E_FAIL;
  }
  const BYTE over = page->Value(RelationKey::kOver);
  const WORD total = page->Value(RelationKey::kTotal);
  ComPtr<IMVArray> users;
  if (!page->Get(RelationKey::kFriends, &users) || !users) {
    state_ = LoadState::kIdle;
    return E_FAIL;
  }
  ComPtr<IMVArray> changes = Util::Data::CreateMVArray(), uins = Util::Data::CreateMVArray();
  if (!changes || !uins) return E_OUTOFMEMORY;
  for (DWORD i = 0; i < users->GetCount(); ++i) {
    ComPtr<IMVData> user;
    const DWORD uin = users->GetAt(i, &user) && user ? user->Value(SubKey::kUin) : 0;
    if (uin == 0) continue;
    uins->Append(uin);
    if (!Keep(uin, changes.get())) pending_.emplace(uin, false);
  }
  if (ComPtr<IFansList> host_fans = Util::Core::GetSingleton<IFansList>()) host_fans->AddFans(uins.get(), 1, 1);
  state_ = LoadState::kApplied;
  Tell(changes.get());
  if (over == 1) {
    Finish(SkribFansList::ESuccess);
  } else {
    received_ += total;
    if (received_ >= kMaxFansLoaded) {
      Finish(SkribFansList::ESuccess);
    } else if (!AskPage(static_cast<WORD>(std::min<DWORD>(kFansPageSize, kMaxFansLoaded - received_)))) {
      state_ = LoadState::kIdle;
      Finish(SkribFansList::EFail);
    }
  }
  AskPendingRecords();
  return S_OK;
}

void CFansListMgr::AskPendingRecords() {
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  if (!uins) return;
  for (auto& [uin, asked] : pending_) {
    if (asked) continue;
    asked = true;
    uins->Append(uin);
  }
  ComPtr<IUserRecordService> users = Util::Core::GetService<IUserRecordService>();
  if (uins->GetCount() > 0 && users) users->UpdateAccountInfo(uins.get(), account_sink_.get(), nullptr, 0);
}

HRESULT CFansListMgr::OnFansAccountCallback(LONG result, UINT_PTR, IMVData*) {
  if (result != CALLBACK_RESULT_SUCCEED) return E_FAIL;
  ComPtr<IMVArray> changes = Util::Data::CreateMVArray();
  std::vector<DWORD> asked;
  for (const auto& [uin, was_asked] : pending_) {
    if (was_asked) asked.push_back(uin);
  }
  for (DWORD uin : asked) Keep(uin, changes.get());
  Tell(changes.get());
  AskPendingRecords();
  return S_OK;
}

HRESULT CFansListMgr::OnNewFansPush(DWORD add, DWORD, DWORD actor, const std::set<DWORD>* targets) {
  if (!targets) return S_OK;
  ComPtr<IMVArray> changes = Util::Data::CreateMVArray();
  const DWORD self = Util::Contact::GetSelfUin();
  if (actor != self && targets->count(self)) {
    if (add != 0) {
      if (!fans_.count(actor) && !Keep(actor, changes.get())) pending_.emplace(actor, false);
    } else {
      fans_.erase(actor);
      pending_.erase(actor);
      Note(changes.get(), actor, false);
    }
  } else if (actor == self && add != 0) {
    for (DWORD uin : *targets) {
      if (uin == self) continue;
      fans_.erase(uin);
      pending_.erase(uin);
      Note(changes.get(), uin, false);
    }
  }
  Tell(changes.get());
  AskPendingRecords();
  return S_OK;
}

SKRIB_OBJECT_ENTRY(CFansListMgr);

}  // namespace
