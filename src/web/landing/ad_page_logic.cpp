// The landing page's data: who to show and which topics to run.

#include "web/api/ad_page_logic.h"
#include "platform/com/dispatch.h"

#include "web/landing/famous_pick.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "data/config/api/server_config_reader.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/convert.h"
#include "platform/os/clock.h"
#include "platform/services/user_record_service.h"
#include "social/api/relation_mgr.h"

namespace {

constexpr char16_t kTag[] = u"SkribAdPage|Skrib";
constexpr int kLogLevel = 3;
constexpr DWORD kConfigFile = 4;
constexpr WORD kFriendsWanted = 10;
constexpr size_t kShownUsers = 12, kMostFriends = 4, kFewestUsers = 8;
constexpr DWORD kTopicsBegin = 0;
constexpr WORD kTopicsWanted = 15;

inline constexpr Key<ComPtr<IMVArray>> kUpdateFreq{u"UpdateFreq"};
inline constexpr Key<std::u16string> kTime{u"time"};
inline constexpr Key<ComPtr<IMVArray>> kFamous{u"Famous"};
inline constexpr Key<ComPtr<IMVArray>> kUser{u"user"};
inline constexpr Key<std::u16string> kAccount{u"account"};
inline constexpr Key<DWORD> kRelativeUin{u"dwUin"};
inline constexpr Key<std::u16string> kRecordNick{u"strNick"};

ComPtr<IMVData> FirstOf(IMVData* record, const Key<ComPtr<IMVArray>>& key) {
  ComPtr<IMVArray> list;
  ComPtr<IMVData> first;
  if (!record || !record->Get(key, &list) || !list || list->GetCount() == 0 || !list->GetAt(0, &first)) return nullptr;
  return first;
}

}  // namespace

AdPageConfig ReadAdPageConfig() {
  AdPageConfig config;
  ComPtr<IMVData> record;
  if (!ReadCommonServerConfig(kConfigFile, record.Put()) || !record) return config;
  if (ComPtr<IMVData> freq = FirstOf(record.get(), kUpdateFreq)) {
    std::u16string time;
    DWORD seconds = 0;
    if (freq->Get(kTime, &time) && !time.empty() && Util::Convert::StrToUInt32(time, &seconds))
      config.update_ms = seconds * 1000;
  }
  if (ComPtr<IMVData> famous = FirstOf(record.get(), kFamous)) {
    ComPtr<IMVArray> users;
    if (famous->Get(kUser, &users) && users) {
      for (DWORD i = 0; i < users->GetCount(); ++i) {
        ComPtr<IMVData> user;
        std::u16string account;
        if (users->GetAt(i, &user) && user && user->Get(kAccount, &account) && !account.empty())
          config.famous.push_back(std::move(account));
      }
    }
  }
  return config;
}

class CAdPageLogic final : public com::Object<IAdPageLogic, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = CLSID_AdPageLogic;

  CAdPageLogic() {
    friends_key_->SetHandler(&CAdPageLogic::OnFriends);
    accounts_key_->SetHandler(&CAdPageLogic::OnAccounts);
    topics_key_->SetHandler(&CAdPageLogic::OnTopics);
  }

  HRESULT Init(IMVCallbackKey* sink) override {
    config_ = ReadAdPageConfig();
    SKLOG(kLogLevel, kTag, u"config: %u famous accounts, every %lu ms", static_cast<unsigned>(config_.famous.size()),
          static_cast<unsigned long>(config_.GetUpdateFreq()));
    sink_ = sink;
    return Refresh();
  }

  HRESULT Refresh() override {
    const DWORD now = GetTickCount();
    const DWORD interval = config_.GetUpdateFreq();
    if (users_tick_ == 0 || now - users_tick_ > interval) {
      users_tick_ = now;
      StartUsers();
    }
    if (topics_tick_ == 0 || now - topics_tick_ > interval) {
      topics_tick_ = now;
      StartTopics();
    }
    return S_OK;
  }

 protected:
  ~CAdPageLogic() override = default;

 private:
  // Users, step 1: the host friends who have accounts.
  void StartUsers() {
    friends_.clear();
    selected_.clear();
    auto relations = Util::Core::GetService<ISkribRelationMgr>();
    if (!relations) {
      SKLOG(kLogLevel, kTag, u"no relation manager: no users this time");
      return;
    }
    if (FAILED(relations->UpdateRelativeList(SkribRelation::EUpdateRelativeFlag_HostFriends, kFriendsWanted, nullptr,
                                             friends_key_.get()))) {
      SKLOG(kLogLevel, kTag, u"the friends could not be asked");
      DeliverUsers();
    }
  }

  // Step 2: the friends' accounts that are not stored yet.
  HRESULT OnFriends(LONG result, UINT_PTR, IMVData* reply) {
    SKLOG(kLogLevel, kTag, u"friends reply %ld", static_cast<long>(result));
    ComPtr<IMVArray> list;
    if (result != CALLBACK_RESULT_SUCCEED || !reply || !reply->Get(RelationKey::kRelatives, &list) || !list) {
      DrawFamous();
      return S_OK;
    }
    ComPtr<IMVArray> missing = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      ComPtr<IMVData> relative;
      if (!list->GetAt(i, &relative) || !relative) continue;
      const DWORD uin = relative->Value(kRelativeUin);
      if (uin == 0) continue;
      friends_.push_back(uin);
      ComPtr<IMVDataRead> account;
      if (missing && (!UtilSkrib::Account::QueryAccountInfoByUin(uin, account.Put()) || !account)) missing->Append(uin);
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!missing || missing->GetCount() == 0 || !records ||
        FAILED(records->FetchAccountInfo(missing.get(), accounts_key_.get(), &friends_cookie_, nullptr))) {
      DrawFamous();
    }
    return S_OK;
  }

  HRESULT OnAccounts(LONG, UINT_PTR cookie, IMVData*) {
    if (cookie == friends_cookie_) {
      DrawFamous();
    } else if (cookie == famous_cookie_) {
      DeliverUsers();
    }
    return S_OK;
  }

  // Step 3: famous accounts drawn at random to make twelve, friends' accounts left out.
  void DrawFamous() {
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records) {
      DeliverUsers();
      return;
    }
    std::vector<std::u16string> friend_ids;
    std::vector<DWORD> kept;
    for (DWORD uin : friends_) {
      CMVStringW id;
      if (!UtilSkrib::Account::QueryAccountId(uin, id) || id.empty()) continue;
      kept.push_back(uin);
      friend_ids.emplace_back(id.c_str());
    }
    friends_ = std::move(kept);
    selected_.clear();
    const size_t wanted = kShownUsers - std::min(friend_ids.size(), kMostFriends);
    while (selected_.size() < wanted) {
      const std::u16string* pick = landing::PickFamous(config_.famous, {&friend_ids, &selected_});
      if (!pick) break;
      selected_.push_back(*pick);
    }
    SKLOG(kLogLevel, kTag, u"%u friends, %u famous accounts drawn", static_cast<unsigned>(friends_.size()),
          static_cast<unsigned>(selected_.size()));
    ComPtr<IMVArray> missing = Util::Data::CreateMVArray();
    for (const std::u16string& id : selected_) {
      ComPtr<IMVDataRead> record;
      if (!SKUser::API::QueryAccountInfo(CMVStringW(id), record.Put()) || !record) missing->Append(id);
    }
    ComPtr<IMVArray> no_uins = Util::Data::CreateMVArray();
    if (missing->GetCount() == 0 || FAILED(records->FetchAccountInfoByIds(
                                        no_uins.get(), missing.get(), accounts_key_.get(), &famous_cookie_, nullptr))) {
      DeliverUsers();
    }
  }

  // Step 4: at most four friends, then the famous accounts; fewer than eight in all is no delivery.
  void DeliverUsers() {
    ComPtr<IMVArray> users = Util::Data::CreateMVArray();
    if (!users) {
      users_tick_ = 0;
      return;
    }
    size_t friends = 0;
    for (DWORD uin : friends_) {
      if (friends == kMostFriends) break;
      CMVStringW id, nick;
      if (!UtilSkrib::Account::QueryAccountIdAndNick(uin, id, nick) || id.empty() || nick.empty()) continue;
      users->Append(User(uin, id.c_str(), nick.c_str()));
      ++friends;
    }
    for (const std::u16string& id : selected_) {
      ComPtr<IMVDataRead> record;
      std::u16string nick;
      if (!SKUser::API::QueryAccountInfo(CMVStringW(id), record.Put()) || !record || !record->Get(kRecordNick, &nick) ||
          nick.empty())
        continue;
      users->Append(User(record->Value(kRelativeUin), id, nick));
    }
    SKLOG(kLogLevel, kTag, u"%lu users to show", static_cast<unsigned long>(users->GetCount()));
    if (users->GetCount() < kFewestUsers) {
      users_tick_ = 0;
      return;
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(AdPageKey::kFlag, AdPageKey::kUsers);
    record->Set(AdPageKey::kUserList, users);
    if (sink_) sink_->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
  }

  static ComPtr<IMVData> User(DWORD uin, const std::u16string& id, const std::u16string& nick) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    user->Set(AdPageKey::kUin, uin);
    user->Set(AdPageKey::kAccountId, id);
    user->Set(AdPageKey::kNick, nick);
    return user;
  }

  void StartTopics() {
    auto topics = Util::Core::GetService<ISkribTopicMgr>();
    if (!topics) return;
    DWORD cookie = 0;
    if (FAILED(topics->QueryTopicList(kTopicsBegin, kTopicsWanted, topics_key_.get(), &cookie)))
      OnTopics(CALLBACK_RESULT_FAILED, cookie, nullptr);
  }

  HRESULT OnTopics(LONG result, UINT_PTR, IMVData* reply) {
    SKLOG(kLogLevel, kTag, u"topics reply %ld", static_cast<long>(result));
    ComPtr<IMVArray> list, topics = Util::Data::CreateMVArray();
    if (result == CALLBACK_RESULT_SUCCEED && reply && reply->Get(TopicKey::kTopics, &list) && list && topics) {
      for (DWORD i = 0; i < list->GetCount(); ++i) {
        ComPtr<IMVData> entry;
        std::u16string text;
        if (!list->GetAt(i, &entry) || !entry || !entry->Get(TopicKey::kDescription, &text) || text.empty()) continue;
        ComPtr<IMVData> topic = Util::Data::CreateMVData();
        topic->Set(AdPageKey::kTopicName, text);
        topics->Append(topic);
      }
    }
    if (!topics || topics->GetCount() == 0) {
      topics_tick_ = 0;
      return S_OK;
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(AdPageKey::kFlag, AdPageKey::kTopics);
    record->Set(AdPageKey::kTopicList, topics);
    if (sink_) sink_->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
    return S_OK;
  }

  ComPtr<IMVCallbackKey> sink_;
  AdPageConfig config_;
  std::vector<DWORD> friends_;
  std::vector<std::u16string> selected_;
  DWORD friends_cookie_ = 0, famous_cookie_ = 0;
  DWORD users_tick_ = 0, topics_tick_ = 0;
  CCallbackSinkHolder<CallbackKeySink<CAdPageLogic>> friends_key_{this}, accounts_key_{this}, topics_key_{this};
};

SKRIB_OBJECT_ENTRY(CAdPageLogic);
