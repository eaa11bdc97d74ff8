// The message pump: queued ids go out in batches of fifteen, one batch per call
// and per answer; each answer is told raw at once and ready once the senders'
// accounts are held.

#include <deque>
#include <map>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "data/api/data_center.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/control_bits.h"
#include "platform/services/msg_data_fetch.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/async_loops.h"
#include "platform/taskline/message_loop.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/msg_pump.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/pump/msg_text_info.h"

namespace {

constexpr int kLogLevel = 3;
// What a ready message has beyond the message that came: its sender's nick, account, three marks and its text's
// runs; then the two that a list showing it adds, the store's count of who holds it and the row's mark.
constexpr DWORD kReadyFields = 6 + 2;

void Log(const char16_t* text) { SKLOG(kLogLevel, u"SKMsg", u"%s", CMVStringW(text)); }

struct ReadyEvent {
  std::vector<ComPtr<ISkribMsgPumpEvt>> sinks;
  std::size_t next = 0;
  ComPtr<IMVArray> ready, failed;
  ComPtr<IMVData> scene;
};

// One listener per turn of the main loop, in registration order; at once without a loop.
void DeliverReady(const std::shared_ptr<ReadyEvent>& event) {
  while (event->next < event->sinks.size()) {
    Taskline::MessageLoop* loop = Util::Misc::IsInitAsyncMsgLoop() ? Util::Misc::GetMainThreadLoop() : nullptr;
    if (loop) {
      loop->PostTask([event] {
        ComPtr<ISkribMsgPumpEvt> sink = event->sinks[event->next++];
        sink->OnReadyMsgListUpdate(event->ready.get(), event->failed.get(), event->scene.get());
        if (event->next < event->sinks.size()) DeliverReady(event);
      });
      return;
    }
    ComPtr<ISkribMsgPumpEvt> sink = event->sinks[event->next++];
    sink->OnReadyMsgListUpdate(event->ready.get(), event->failed.get(), event->scene.get());
  }
}

}  // namespace

class CMVSkribMsgPumpMgr final : public Service<ISkribMsgPump> {
 public:
  static constexpr CLSID kClsid = "462209AB-AF73-4D0E-8E41-6F6A669F9B3C"_guid;

  CMVSkribMsgPumpMgr() {
    update_key_->SetHandler(&CMVSkribMsgPumpMgr::OnUpdateMsgResult);
    account_key_->SetHandler(&CMVSkribMsgPumpMgr::OnAccountResult);
  }

  HRESULT UpdateMsg(IMVArray* ids, BOOL front, int pump_flag, IMVData* scene) override {
    SKLOG(kLogLevel, u"Skrib|notify", u"%s", CMVStringW(u"收到最新消息推送!----CMVSkribMsgPumpMgr::UpdateMsg"));
    if (!ids) return E_INVALIDARG;
    for (DWORD i = 0, n = ids->GetCount(); i < n; ++i) {
      ComPtr<IMVData> rec;
      if (!ids->GetAt(i, &rec) || !rec) continue;
      if (front) {
        queue_.push_front(rec);
      } else {
        queue_.push_back(rec);
      }
    }
    return InternalUpdateMsg(pump_flag, scene);
  }

 private:
  HRESULT InternalUpdateMsg(int pump_flag, IMVData* scene) {
    if (queue_.empty()) return S_OK;
    ComPtr<IMVArray> batch = Util::Data::CreateMVArray();
    while (!queue_.empty() && batch->GetCount() < kPumpBatch) {
      batch->Append(queue_.front());
      queue_.pop_front();
    }
    SKLOG(kLogLevel, u"SKMsg", u"pool uUpdateNum = [%d]", static_cast<int>(batch->GetCount()));
    SKLOG(kLogLevel, u"Skrib|notify", u"%s", CMVStringW(u"收到最新消息推送!----CMVSkribMsgPumpMgr::InternalUpdateMsg"));
    HRESULT hr = E_FAIL;
    const char16_t* failure = u"FAILEDpMsgUpdateMgr->UpdateMsg";
    if (Util::Misc::IsServerControlBitOn(kCtrlBitHostMsgFetch)) {
      failure = u"FAILEDpMsgDataFetch->FetchMsg";
      if (ComPtr<IHostMsgDataFetch> fetch = Util::Core::GetService<IHostMsgDataFetch>()) {
        hr = fetch->FetchMsg(batch.get(), update_key_.get(), pump_flag, scene);
      }
    } else {
      ComPtr<ISkribMsgMgr> mgr;
      if (QuerySkribMsgMgr(mgr.Put()) && mgr) hr = mgr->UpdateMsg(batch.get(), update_key_.get(), pump_flag, scene);
    }
    if (SUCCEEDED(hr)) return S_OK;
    // The rest of the queue still goes out; this batch is reported as failed.
    InternalUpdateMsg(pump_flag, scene);
    Log(failure);
    FireNamed(u"OnRawMsgListUpdate", &ISkribMsgPumpEvt::OnRawMsgListUpdate, static_cast<IMVArray*>(nullptr),
              batch.get(), scene);
    return E_FAIL;
  }

  HRESULT OnUpdateMsgResult(LONG, UINT_PTR, IMVData* data) {
    ComPtr<IMVData> scene = data ? data->Value(MsgMgrKey::kScene) : nullptr;
    InternalUpdateMsg(0, scene.get());
    ComPtr<IMVArray> asked = data ? data->Value(MsgMgrKey::kUpdateIdAndSign) : nullptr;
    ComPtr<IMVArray> came = data ? data->Value(MsgMgrKey::kUpdateMsgInfo) : nullptr;
    if (!asked) {
      Log(u"pArrUpdateIdAndSign == NULL");
      return S_OK;
    }
    if (!came || came->GetCount() == 0) {
      Log(came ? u"uSizeSuccess == NULL" : u"pArrUpdateMsgInfo == NULL");
      FireNamed(u"OnRawMsgListUpdate", &ISkribMsgPumpEvt::OnRawMsgListUpdate, static_cast<IMVArray*>(nullptr),
                asked.get(), scene.get());
      return S_OK;
    }
    SKLOG(kLogLevel, u"SKMsg", u"uSizeSuccess = [%d], uSizeUpdate = [%d]", static_cast<int>(came->GetCount()),
          static_cast<int>(asked->GetCount()));
    ComPtr<IMVArray> failed = Util::Data::CreateMVArray();
    asked->AppendTo(failed.get());
    for (DWORD i = 0, n = came->GetCount(); i < n; ++i) {
      ComPtr<IMVData> msg;
      if (!came->GetAt(i, &msg) || !msg) continue;
      const UINT64 id = msg->Value(MsgRecKey::kTweetId);
      raw_[id] = msg;
      // One message may have been asked for twice in the batch; it came for both.
      for (DWORD k = failed->GetCount(); k-- > 0;) {
        ComPtr<IMVData> want;
        if (failed->GetAt(k, &want) && want && want->Value(PumpKey::kTweetId) == id) failed->RemoveAt(k);
      }
    }
    FireNamed(u"OnRawMsgListUpdate", &ISkribMsgPumpEvt::OnRawMsgListUpdate, came.get(), failed.get(), scene.get());

    SenderUins senders;
    PendingAccountRequest request;
    CMsgTextInfoHelper::BuildMsgTextInfo(came.get(), senders, request.msgIdsBySender, request.mentionIds,
                                         request.readyEntries);
    if (RequestMissingAccounts(request, senders, scene.get()) == S_FALSE) {
      Log(u"(hr == S_FALSE");
      return S_OK;
    }
    Log(u"(hr == S_OK) || (hr == E_FAIL)");
    FinishReady(request, scene.get(), false);
    return S_OK;
  }

  // S_OK: nothing is missing; S_FALSE: the answer comes to the account key; E_FAIL:
  // the accounts could not be asked for, and those held must do.
  HRESULT RequestMissingAccounts(const PendingAccountRequest& request, const SenderUins& senders, IMVData* scene) {
    std::set<DWORD> missing_uins;
    auto check = [&](DWORD uin) {
      ComPtr<IMVDataRead> account;
      if (!UtilSkrib::Account::QueryAccountInfoByUin(uin, account.Put()) || !account) missing_uins.insert(uin);
    };
    for (const auto& [uin, ids] : request.msgIdsBySender) check(uin);
    for (DWORD uin : senders) check(uin);
    std::set<std::u16string> missing_ids;
    for (const std::u16string& id : request.mentionIds) {
      ComPtr<IMVDataRead> account;
      if (!SKUser::API::QueryAccountInfo(CMVStringW(id), account.Put()) || !account) missing_ids.insert(id);
    }
    if (missing_uins.empty() && missing_ids.empty()) return S_OK;
    ComPtr<IUserRecordService> records = Util::Core::GetService<IUserRecordService>();
    if (!records) return E_FAIL;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray(), ids = Util::Data::CreateMVArray();
    for (DWORD uin : missing_uins) uins->Append(uin);
    for (const std::u16string& id : missing_ids) ids->Append(id);
    DWORD cookie = 0;
    if (FAILED(records->FetchAccountInfoByIds(uins.get(), ids.get(), account_key_.get(), &cookie, scene))) {
      return E_FAIL;
    }
    pending_[cookie] = request;
    return S_FALSE;
  }

  HRESULT OnAccountResult(LONG, UINT_PTR cookie, IMVData* data) {
    auto found = pending_.find(static_cast<DWORD>(cookie));
    if (found == pending_.end()) return S_OK;
    PendingAccountRequest request = std::move(found->second);
    pending_.erase(found);
    ComPtr<IMVData> scene = data ? data->Value(MsgMgrKey::kScene) : nullptr;
    FinishReady(request, scene.get(), true);
    return S_OK;
  }

  void FinishReady(PendingAccountRequest& request, IMVData* scene, bool delayed) {
    CMsgTextInfoHelper::FillAccountInfo(request.readyEntries, request.msgIdsBySender);
    ComPtr<IMVArray> ready, failed;
    BuildReadyMsgArrays(request.readyEntries, ready, failed);
    ComPtr<IMVDataCenterMgr> center;
    if (QueryDataCenterMgr(center.Put()) && center) center->SetArray(kStoreMsg, ready.get(), FALSE);
    if (!delayed) {
      FireNamed(u"OnReadyMsgListUpdate", &ISkribMsgPumpEvt::OnReadyMsgListUpdate, ready.get(), failed.get(), scene);
      return;
    }
    auto event = std::make_shared<ReadyEvent>();
    event->sinks = CollectExtensions<ISkribMsgPumpEvt>(u"OnReadyMsgListUpdate");
    event->ready = ready;
    event->failed = failed;
    event->scene = ComPtr<IMVData>(scene);
    DeliverReady(event);
  }

  void BuildReadyMsgArrays(const ReadyEntries& entries, ComPtr<IMVArray>& ready, ComPtr<IMVArray>& failed) {
    ready = Util::Data::CreateMVArray();
    failed = Util::Data::CreateMVArray();
    for (const auto& [id, entry] : entries) {
      auto raw = raw_.find(id);
      if (raw == raw_.end()) {
        failed->Append(id);  // another answer's assembly took it
        continue;
      }
      if (entry.bAccountReady) {
        ComPtr<IMVData> rec = Util::Data::CreateMVData();
        rec->Reserve(raw->second->GetCount() + kReadyFields);  // the list keeps every one: no spare room
        // The raw message lies in its reply's memory with the rest of that reply; the ready one is
        // kept for as long as the message is held, so it takes copies and the reply's memory goes.
        Util::Data::CopyMVDataOwned(rec.get(), raw->second.get());
        rec->Set(ReadyKey::kNick, entry.strNick);
        rec->Set(ReadyKey::kId, entry.strId);
        rec->Set(ReadyKey::kFamous, entry.bFamous);
        rec->Set(ReadyKey::kTextInfo, entry.arrTextInfo);
        rec->Set(ReadyKey::kStar, entry.bStar);
        rec->Set(ReadyKey::kMember, entry.bMember);
        ready->Append(rec);
      } else {
        failed->Append(id);
      }
      raw_.erase(raw);
    }
  }

  std::map<UINT64, ComPtr<IMVData>> raw_;
  std::deque<ComPtr<IMVData>> queue_;
  CCallbackSinkHolder<CallbackKeySink<CMVSkribMsgPumpMgr>> update_key_{this};
  CCallbackSinkHolder<CallbackKeySink<CMVSkribMsgPumpMgr>> account_key_{this};
  std::map<DWORD, PendingAccountRequest> pending_;
};

SKRIB_OBJECT_ENTRY(CMVSkribMsgPumpMgr);
