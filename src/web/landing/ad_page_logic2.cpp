// The second landing page's data: four famous users and the recent messages.

#include "web/api/ad_page_logic2.h"

#include <algorithm>
#include <deque>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/users/api/user_api.h"
#include "data/api/msg_query.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/os/clock.h"
#include "platform/services/user_record_service.h"
#include "timeline/api/msg_list_updating_logic.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/api/skrib_for_zimo_mgr.h"
#include "timeline/api/user_newest_msg_logic.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "web/landing/famous_pick.h"

namespace {

constexpr char16_t kTag[] = u"CAdPageLogic2|Skrib";
constexpr char16_t kTagMsgs[] = u"Skrib|CAdPageLogic2";
constexpr char16_t kTagBodies[] = u"Skrib|JSMsgService";
constexpr int kLogLevel = 3;
constexpr size_t kShownUsers = 4;
constexpr size_t kUinsPerAsk = 15;
constexpr DWORD kOneMsgPerUser = 1;
constexpr int kBuddyOrigin = 1, kBodyOrigin = 0;

inline constexpr Key<std::u16string> kRecordNick{u"strNick"};
inline constexpr Key<DWORD> kRecordUin{u"dwUin"};
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};

// One retry in the whole run for famous users whose record came without a nick.
int g_users_retries = 0;

ComPtr<IMVDataRead> AccountOf(const std::u16string& id) {
  ComPtr<IMVDataRead> record;
  if (!SKUser::API::QueryAccountInfo(CMVStringW(id), record.Put())) return nullptr;
  return record;
}

}  // namespace

class CAdPageLogic2 final : public com::Object<IAdPageLogic2> {
 public:
  static constexpr CLSID kClsid = CLSID_AdPageLogic2;

  CAdPageLogic2() {
    records_key_->SetHandler(&CAdPageLogic2::OnRecords);
    newest_key_->SetHandler(&CAdPageLogic2::OnNewestMsgs);
    bodies_key_->SetHandler(&CAdPageLogic2::OnUpdateMsgCallback);
  }

  HRESULT Init(IMVCallbackKey* sink) override {
    config_ = ReadAdPageConfig();
    SKLOG(kLogLevel, kTag, u"config: %u famous accounts", static_cast<unsigned>(config_.famous.size()));
    sink_ = sink;
    return Refresh(FALSE);
  }

  HRESULT Refresh(BOOL with_messages) override {
    const DWORD now = GetTickCount();
    if (users_tick_ == 0 || now - users_tick_ > config_.GetUpdateFreq()) {
      users_tick_ = now;
      RefreshFamousUsers();
    }
    if (with_messages && !messages_requested_) {
      messages_requested_ = true;
      GetFamousMsgs();
    }
    return S_OK;
  }

  HRESULT GetMsgs(IMVArray** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IMVArray> taken = Util::Data::CreateMVArray();
    if (queue_.empty() || !taken) return E_FAIL;
    for (size_t i = 0; i < kBatch && !queue_.empty(); ++i) {
      taken->Append(queue_.front().msg);
      queue_.pop_front();
    }
    *out = taken.Detach();
    return S_OK;
  }

  HRESULT GetMsgCount(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = static_cast<DWORD>(queue_.size());
    return S_OK;
  }

 protected:
  ~CAdPageLogic2() override = default;

 private:
  struct Queued {
    DWORD time;
    ComPtr<IMVData> msg;
  };

  void RefreshFamousUsers() {
    selected_.clear();
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records) {
      DeliverUsers();
      return;
    }
    while (selected_.size() < kShownUsers) {
      const std::u16string* pick = landing::PickFamous(config_.famous, {&selected_});
      if (!pick) break;
      selected_.push_back(*pick);
    }
    if (!FetchUsers(/*also_nameless=*/false)) DeliverUsers();
  }

  // Asks for the drawn accounts that have no record (with `also_nameless`, or an
  // empty nick); false when nothing went out.
  bool FetchUsers(bool also_nameless) {
    auto records = Util::Core::GetService<IUserRecordService>();
    ComPtr<IMVArray> missing = Util::Data::CreateMVArray(), no_uins = Util::Data::CreateMVArray();
    if (!records || !missing || !no_uins) return false;
    for (const std::u16string& id : selected_) {
      ComPtr<IMVDataRead> record = AccountOf(id);
      std::u16string nick;
      if (!record || (also_nameless && (!record->Get(kRecordNick, &nick) || nick.empty()))) missing->Append(id);
    }
    return missing->GetCount() > 0 && SUCCEEDED(records->FetchAccountInfoByIds(
                                          no_uins.get(), missing.get(), records_key_.get(), &users_cookie_, nullptr));
  }

  void DeliverUsers() {
    ComPtr<IMVArray> users = Util::Data::CreateMVArray();
    if (!users) {
      users_tick_ = 0;
      return;
    }
    bool incomplete = false;
    for (size_t i = 0; i < selected_.size() && i < kShownUsers; ++i) {
      ComPtr<IMVDataRead> record = AccountOf(selected_[i]);
      if (!record) continue;
      const std::u16string nick = record->Value(kRecordNick);
      if (nick.empty()) {
        incomplete = true;
        continue;
      }
      ComPtr<IMVData> user = Util::Data::CreateMVData();
      user->Set(AdPageKey::kUin, record->Value(kRecordUin));
      user->Set(AdPageKey::kAccountId, selected_[i]);
      user->Set(AdPageKey::kNick, nick);
      users->Append(user);
    }
    if (incomplete && g_users_retries == 0) {
      g_users_retries = 1;
      SKLOG(kLogLevel, kTag, u"名人头像区域的名人账号信息有拉取失败，尝试重拉，第%d次重拉", g_users_retries);
      if (FetchUsers(/*also_nameless=*/true)) return;
      DeliverUsers();
      return;
    }
    SKLOG(kLogLevel, kTag, u"%lu famous users to show", static_cast<unsigned long>(users->GetCount()));
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(AdPageKey::kFlag, AdPageKey::kUsers);
    record->Set(AdPageKey::kUserList, users);
    if (sink_) sink_->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
  }

  HRESULT OnRecords(LONG, UINT_PTR cookie, IMVData*) {
    if (cookie == users_cookie_) {
      DeliverUsers();
    } else if (cookie == accounts_cookie_) {
      accounts_known_ = true;
      QueueFamousUins();
    }
    return S_OK;
  }

  // The famous accounts' records first, then their latest messages.
  void GetFamousMsgs() {
    if (accounts_known_) {
      QueueFamousUins();
      return;
    }
    ComPtr<IMVArray> missing = Util::Data::CreateMVArray(), no_uins = Util::Data::CreateMVArray();
    for (const std::u16string& id : config_.famous)
      if (!AccountOf(id) && missing) missing->Append(id);
    if (!missing || missing->GetCount() == 0) {
      // Every account is known already: straight on to their messages.
      accounts_known_ = true;
      QueueFamousUins();
      return;
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records) {
      FireMsgsCallback();
      return;
    }
    if (FAILED(records->FetchAccountInfoByIds(no_uins.get(), missing.get(), records_key_.get(), &accounts_cookie_,
                                              nullptr))) {
      accounts_known_ = true;
      FireMsgsCallback();
    }
  }

  void QueueFamousUins() {
    for (const std::u16string& id : config_.famous) {
      DWORD uin = 0;
      if (SKUser::API::QueryUinBySKAccount(CMVStringW(id), &uin) && uin) pending_.push_back(uin);
    }
    RequestLatestMsgs();
  }

  void RequestLatestMsgs() {
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (size_t i = 0; i < pending_.size() && i < kUinsPerAsk && uins; ++i) uins->Append(pending_[i]);
    if (!uins || uins->GetCount() == 0) {
      FireMsgsCallback();
      return;
    }
    ComPtr<IMVArray> ready;
    const HRESULT hr = newest_.UpdateMsg(uins.get(), kOneMsgPerUser, ready.Put(), newest_key_.get());
    if (FAILED(hr)) {
      FireMsgsCallback();
    } else if (hr != S_FALSE) {
      // Everything was at hand: the answer is here already.
      ComPtr<IMVData> answer = Util::Data::CreateMVData();
      answer->Set(kUserNewestMsgs, ready);
      OnNewestMsgs(CALLBACK_RESULT_SUCCEED, answer.get());
    }
  }

  HRESULT OnNewestMsgs(LONG result, IMVData* reply) {
    ComPtr<IMVArray> msgs;
    if (result != CALLBACK_RESULT_SUCCEED || !reply || !reply->Get(kUserNewestMsgs, &msgs) || !msgs) {
      FireMsgsCallback();
      return S_OK;
    }
    if (msgs->GetCount() == 0) {
      SKLOG(kLogLevel, kTagMsgs, u"%ls", u"最近一条广播logic返回的消息个数为0个，需要追查");
      FireMsgsCallback();
      return S_OK;
    }
    bool answered = false;
    for (DWORD i = 0; i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> msg;
      if (!msgs->GetAt(i, &msg) || !msg) continue;
      CSKMsgInfoRead read(msg.get());
      Queue(read.GetTime(), msg);
      if (auto it = std::find(pending_.begin(), pending_.end(), read.GetSenderUin()); it != pending_.end()) {
        pending_.erase(it);
        answered = true;
      }
    }
    // A reply that answered none of the users asked for would be asked for again without end.
    if (answered && !pending_.empty()) {
      RequestLatestMsgs();
    } else {
      FireMsgsCallback();
    }
    return S_OK;
  }

  void FireMsgsCallback() {
    ComPtr<ISkribForZimoMgr> buddies;
    ComPtr<IMVArray> list;
    if (!QuerySkribForZimoMgr(buddies.Put()) || !buddies || FAILED(buddies->GetAllNewestMsg(list.Put()))) list.Reset();
    SKLOG(kLogLevel, kTagMsgs, u"%ls", u"FireMsgsCallback");
    if (ParseBuddySkribInfo(list.get())) {
      OnCallbackFunc();
    } else {
      SKLOG(kLogLevel, kTagMsgs, u"%ls", u"return");
    }
  }

  // 1 when the gathering is complete, 0 while the buddies' message bodies are fetched.
  int ParseBuddySkribInfo(IMVArray* list) {
    if (!list) return 1;
    ComPtr<IMVArray> missing = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      ComPtr<IMVData> buddy;
      ComPtr<IMVArray> ids;
      ComPtr<IMVData> newest;
      if (!list->GetAt(i, &buddy) || !buddy || !buddy->Get(SubKey::kMsgIdAndTime, &ids) || !ids ||
          !ids->GetAt(0, &newest) || !newest)
        continue;
      const UINT64 id = newest->Value(MsgRecKey::kTweetId);
      ComPtr<IMVData> msg;
      if (UtilSkrib::Msg::QueryMsgUnAddRef(id, kBuddyOrigin, msg.Put()) && msg) {
        Queue(CSKMsgInfoRead(msg.get()).GetTime(), msg);
      } else if (missing) {
        ComPtr<IMVData> wanted = Util::Data::CreateMVData();
        wanted->Set(MsgRecKey::kTweetId, id);
        wanted->Set(MsgRecKey::kTime, DWORD{0});
        missing->Append(wanted);
      }
    }
    if (!missing || missing->GetCount() == 0) {
      SKLOG(kLogLevel, kTagMsgs, u"%ls", u"ParseBuddySkribInfo 3");
      return 1;
    }
    SKLOG(kLogLevel, kTagMsgs, u"%ls", u"ParseBuddySkribInfo 2");
    ComPtr<IMVData> held;
    const HRESULT hr = bodies_.UpdateMsgList(missing.get(), bodies_key_.get(), held.Put(), nullptr);
    if (hr == S_FALSE) return 0;
    if (hr == S_OK) QueueBodies(held.get());
    return 1;
  }

  HRESULT OnUpdateMsgCallback(LONG result, UINT_PTR, IMVData* reply) {
    if (result == CALLBACK_RESULT_SUCCEED && reply) {
      if (!reply->HasField(kMsgList.name)) {
        SKLOG(kLogLevel, kTagBodies, u"%ls", u"logic中返回的消息取内容失败");
      } else {
        QueueBodies(reply);
      }
    }
    OnCallbackFunc();
    return S_OK;
  }

  void QueueBodies(IMVData* reply) {
    ComPtr<IMVArray> list;
    if (!reply || !reply->Get(kMsgList, &list) || !list) return;
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      ComPtr<IMVData> entry, msg;
      if (!list->GetAt(i, &entry) || !entry) continue;
      if (UtilSkrib::Msg::QueryMsgUnAddRef(entry->Value(MsgRecKey::kTweetId), kBodyOrigin, msg.Put()) && msg)
        Queue(CSKMsgInfoRead(msg.get()).GetTime(), msg);
    }
  }

  void Queue(DWORD time, const ComPtr<IMVData>& msg) { queue_.push_back(Queued{time, msg}); }

  void OnCallbackFunc() {
    SKLOG(kLogLevel, kTagMsgs, u"%ls", u"OnCallbackFunc begin");
    std::stable_sort(queue_.begin(), queue_.end(), [](const Queued& a, const Queued& b) { return a.time > b.time; });
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(AdPageKey::kFlag, AdPageKey::kTopics);
    if (sink_) sink_->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
    SKLOG(kLogLevel, kTagMsgs, u"%ls", u"OnCallbackFunc back");
  }

  ComPtr<IMVCallbackKey> sink_;
  AdPageConfig config_;
  std::vector<std::u16string> selected_;
  std::deque<Queued> queue_;
  std::vector<DWORD> pending_;
  DWORD users_cookie_ = 0, accounts_cookie_ = 0;
  DWORD users_tick_ = 0;
  bool accounts_known_ = false;
  bool messages_requested_ = false;
  CMsgListUpdatingLogic bodies_;
  CUserNewestMsgLogic newest_;
  CCallbackSinkHolder<CallbackKeySink<CAdPageLogic2>> records_key_{this}, bodies_key_{this};
  CCallbackSinkHolder<ReplySink<CAdPageLogic2>> newest_key_{this};
};

SKRIB_OBJECT_ENTRY(CAdPageLogic2);
