// The host buddies' newest messages: one record per buddy in the host's data store,
// refreshed through the fetch chain, with the lists of the places they show in.

#include "timeline/api/skrib_for_zimo_mgr.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/users/api/user_api.h"
#include "data/api/msg_query.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "platform/services/push_notify_evt.h"
#include "timeline/api/buddy_newest_evt.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/skrib_for_group_mgr.h"
#include "timeline/newest/newest_section.h"
#include "timeline/newest/zimo_newest_msg_logic.h"

namespace newest {

namespace {

constexpr char16_t kNotify[] = u"Skrib|notify";
constexpr char16_t kNewestTime[] = u"Skrib|NewestTime";
constexpr BYTE kReasonHeld = 1, kReasonNewUsers = 2, kReasonNewBuddy = 3;
constexpr BYTE kOpClear = 1;
constexpr BYTE kEligibleMask = 0x07;
// Has to contain the bit of every row in kClearOrder, because ClearLocalData skips a list whose
// bit is not in the mask.
constexpr WORD kAllScenes = 15;

inline constexpr Key<ComPtr<IMVArray>> kUinInfo{u"arrUinInfo"};
inline constexpr Key<ComPtr<IMVArray>> kMsgInfo{u"arrMsgInfo"};
inline constexpr Key<BYTE> kOpType{u"cOpType"};

// Only the low three bits count: flags 0x08 pass, 0x09 fail. A record without flags reads as 0xff
// and fails, so a buddy is not eligible until flags are stored for him.
bool Eligible(IMVDataRead* record) { return (record->Value(NewestKey::kReplyFlags, BYTE{0xff}) & kEligibleMask) == 0; }
// Reduces the flags to 0 for eligible and 1 for not: 0x08 gives 0, 0x04 gives 1. The raw flags do
// not reach the map.
DWORD ReplyFlagValue(IMVDataRead* record) { return Eligible(record) ? 0 : 1; }

// The display lists in the order they are cleared, with their scene bits.
struct Place {
  WORD bit;
  // A reference to the key constant, so a row may only name a key that lives as long as the table;
  // a temporary would be left dangling.
  const Key<ComPtr<IMVArray>>& list;
};
// The order has an effect when ClearLocalData stops at a missing list, since later rows then stay
// untouched. If the buddy list and the chat are to be cleared and the record has no buddy list,
// the chat list keeps its messages.
const Place kClearOrder[] = {{NewestKey::kSceneBuddyList, NewestKey::kForBuddyList},
                             {NewestKey::kSceneChat, NewestKey::kForChat},
                             {NewestKey::kSceneMiniCard, NewestKey::kForMiniCard},
                             {NewestKey::kSceneGroup, NewestKey::kForGroup}};

/// The id of a list's first message; 0 without one.
UINT64 FirstId(IMVArray* list) {
  ComPtr<IMVData> first;
  return list && list->GetAt(0, &first) && first ? first->Value(NewestKey::kTweetId) : UINT64{0};
}

/// `fresh` replaces `record`'s list `key` with another first message whose body the
/// store already holds: no body fetch will name its sender.
bool HeldNews(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key, IMVArray* fresh) {
  // With 7 stored first, a fresh list starting with 7 is no news; one starting with 9 is news if
  // the store holds 9. A record that has no such list yet counts as changed.
  const UINT64 id = FirstId(fresh);
  if (id == 0) return false;
  ComPtr<IMVArray> stored;
  if (record->Get(key, &stored) && FirstId(stored.get()) == id) return false;
  ComPtr<IMVData> held;
  return UtilSkrib::Msg::QueryMsgUnAddRef(id, 1, held.Put()) != 0;
}

ComPtr<IMVData> NewRecord(DWORD uin) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(NewestKey::kUin, uin);
  return record;
}

}  // namespace

// Runs two fetch chains: local_ for the buddies already held, new_users_ for new ones and for the
// bodies of pushed messages. Runs of either chain end in OnCallBack_Msg, which fires
// OnNewestMsgUpdate; body fetches end in OnCallBack_NewestMsgUpdate, which fires OnNewestMsgPush.
// Pushes enter through RecordNewestMsgInfo, which also writes records of the group manager.
class CMVSkribForZimoMgr final : public com::Containable<Service<ISkribForZimoMgr, ISkribMsgMgrEvt>> {
 public:
  static constexpr CLSID kClsid = "2674EA8D-0906-4C53-AD3E-4268354646E6"_guid;

  CMVSkribForZimoMgr() {
    run_sink_->SetHandler(&CMVSkribForZimoMgr::OnCallBack_Msg);
    body_sink_->SetHandler(&CMVSkribForZimoMgr::OnCallBack_NewestMsgUpdate);
  }

  HRESULT OnInit() override {
    SKLOG(3, kNewestTime, u"本地数据加载开始, CMVSkribForZimoMgr::OnInit() 方法 %lu ", GetTickCount());
    ComPtr<IUserDataSection> section = OpenNewestSection(u"BuddySkribMsg");
    if (!section) return E_FAIL;
    SKLOG(3, kNewestTime, u"本地数据加载结束, CMVSkribForZimoMgr::OnInit() 方法 %lu ", GetTickCount());
    // Buddies removed since the last run go with their records.
    ComPtr<IMVArray> records;
    section->GetRecords(records.Put());
    // Uins are collected first and removed in a second loop, so the section does not change while
    // its records are being walked.
    std::vector<DWORD> gone;
    for (DWORD i = 0, n = records ? records->GetCount() : 0; i < n; ++i) {
      ComPtr<IMVData> record;
      if (!records->GetAt(i, &record) || !record) continue;
      const DWORD uin = record->Value(NewestKey::kUin);
      if (!Util::Contact::IsBuddy(uin)) gone.push_back(uin);
    }
    for (DWORD uin : gone) section->RemoveRecord(uin);
    section_ = std::move(section);
    deletions_ = Listen<ISkribMsgMgrEvt>(this);
    return S_OK;
  }
  HRESULT OnExit() override {
    deletions_.End();
    if (section_) section_->Save(0);
    return S_OK;
  }

  HRESULT UpdateNewestMsgWithLocalUser(IMVData* scene) override {
    SKLOG(3, u"COUNT_TIME", u"UpdateNewestMsgWithLocalUser Begin:%lu", GetTickCount());
    // A request during a run is dropped, not queued: S_FALSE tells the caller that nothing was
    // started for it.
    if (local_.IsWorking()) return S_FALSE;
    return local_.FetchNewestMsg(kReasonHeld, run_sink_.get(), nullptr, scene);
  }
  HRESULT UpdateNewestMsgWithNewUser(IMVData* scene) override {
    SKLOG(3, u"COUNT_TIME", u"UpdateNewestMsgWithNewUser Begin:%lu", GetTickCount());
    if (new_users_.IsWorking()) return S_FALSE;
    return new_users_.FetchNewestMsg(kReasonNewUsers, run_sink_.get(), nullptr, scene);
  }
  HRESULT UpdateNewestMsgWithNewUser(DWORD uin, IMVData* scene) override {
    SKLOG(3, u"COUNT_TIME", u"UpdateNewestMsgWithNewUser Begin:%lu", GetTickCount());
    if (new_users_.IsWorking()) return S_FALSE;
    // Only the latest uin is remembered. With no run in progress, calls for 5, 5 fetch once, while
    // 5, 6, 5 fetch three times.
    if (uin == last_new_uin_) return S_OK;
    // Set before the fetch starts, because FetchNewestMsg is not given the uin;
    // CollectPendingNewUser is where it can be picked up.
    last_new_uin_ = uin;
    return new_users_.FetchNewestMsg(kReasonNewBuddy, run_sink_.get(), nullptr, scene);
  }

  HRESULT GetAllNewestMsg(IMVArray** out) override {
    if (!out) return E_INVALIDARG;
    if (!section_) return E_FAIL;
    return section_->GetRecords(out);
  }
  HRESULT GetNewestMsg(DWORD uin, IMVData** out) override {
    if (!out) return E_INVALIDARG;
    if (!section_) return E_FAIL;
    return section_->GetRecord(uin, out);
  }
  HRESULT GetNewestTimeMap(UinTimeMap* map) override { return MapRecords(section_.get(), map, &NewestTime); }
  HRESULT GetReplyFlagMap(UinTimeMap* map) override { return MapRecords(section_.get(), map, &ReplyFlagValue); }
  HRESULT CollectNewUsers(UinTimeMap* map) override { return CollectNewUsersOf(section_.get(), map); }
  HRESULT CollectPendingNewUser(UinTimeMap* map) override {
    if (!map) return E_INVALIDARG;
    map->clear();
    ComPtr<IMVData> held;
    // No pending uin, no section or a record already held all give S_OK with an empty map. Since
    // the lines below store a record, a second call for the same uin finds it held and reports
    // nothing.
    if (!last_new_uin_ || !section_ || (SUCCEEDED(section_->GetRecord(last_new_uin_, held.Put())) && held)) return S_OK;
    (*map)[last_new_uin_] = 0;
    SKLOG(3, u"Skrib|NewUser", u"uin = %u", last_new_uin_);
    ComPtr<IMVData> record = NewRecord(last_new_uin_);
    record->Set(NewestKey::kTime, DWORD{0});
    section_->SetRecord(last_new_uin_, record.get());
    return S_OK;
  }
  HRESULT GetCachedUins(BOOL filter, IMVArray** out) override {
    return CachedUins(section_.get(), filter != FALSE, &Eligible, out);
  }

  HRESULT RecordNewestMsgInfo(IMVData* data) override;

  // An id of 0 empties the lists of the given scenes whatever they hold; another id empties only
  // those it leads. The walk stops at the first list the record lacks. An unknown uin is not an
  // error.
  HRESULT ClearNewestMsg(DWORD uin, UINT64 tweet_id, DWORD, WORD scene_flag) override {
    ComPtr<IMVData> record;
    if (section_ && SUCCEEDED(section_->GetRecord(uin, record.Put())) && record)
      ClearLocalData(record.get(), scene_flag, tweet_id, true);
    return S_OK;
  }
  // Does not create records: a uin the section does not know gives E_FAIL. The list of each given
  // scene is replaced as a whole by this one message. The group bit fills a list in the buddy's
  // own record here, whereas RecordNewestMsgInfo puts group messages into the group manager's
  // record.
  HRESULT SetNewestMsg(DWORD uin, UINT64 tweet_id, DWORD time, WORD scene_flag) override {
    ComPtr<IMVData> record;
    if (!section_ || FAILED(section_->GetRecord(uin, record.Put())) || !record) return E_FAIL;
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    entry->Set(NewestKey::kTweetId, tweet_id);
    entry->Set(NewestKey::kTime, time);
    entry->Set(NewestKey::kSceneFlag, scene_flag);
    for (const Place& place : kClearOrder) {
      if (!(scene_flag & place.bit)) continue;
      // Each place gets an array of its own, so that clearing one list later does not empty the
      // others.
      ComPtr<IMVArray> one = Util::Data::CreateMVArray();
      one->Append(entry);
      record->Set(place.list, one);
    }
    return S_OK;
  }

  // ISkribMsgMgrEvt: a deleted message leaves the records it was the newest of.
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  HRESULT OnDeleteMsg(int flag, IMVArray* ids) override {
    // A message that only left a timeline is still its author's newest.
    if (flag != 0) DropDeletedNewest(section_.get(), ids);
    return S_OK;
  }
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }

 private:
  /// Empties the lists of `mask`; with an id only a list whose newest entry it is. A
  /// missing list ends the walk when `stop_at_missing`, else it is skipped.
  static void ClearLocalData(IMVData* record, WORD mask, UINT64 tweet_id, bool stop_at_missing);
  HRESULT OnCallBack_Msg(LONG result, UINT_PTR cookie, IMVData* data);
  HRESULT OnCallBack_NewestMsgUpdate(LONG result, UINT_PTR cookie, IMVData* data);

  CZimoNewestMsgLogic local_, new_users_;
  CCallbackSinkHolder<CallbackKeySink<CMVSkribForZimoMgr>> run_sink_{this};
  ComPtr<IUserDataSection> section_;
  CCallbackSinkHolder<CallbackKeySink<CMVSkribForZimoMgr>> body_sink_{this};
  // 0 until a buddy is asked for by uin; it keeps its value after the run, which is what stops a
  // repeated request.
  DWORD last_new_uin_ = 0;
  Subscription deletions_;
};

void CMVSkribForZimoMgr::ClearLocalData(IMVData* record, WORD mask, UINT64 tweet_id, bool stop_at_missing) {
  for (const Place& place : kClearOrder) {
    if (!(mask & place.bit)) continue;
    ComPtr<IMVArray> list;
    if (!record->Get(place.list, &list) || !list) {
      if (stop_at_missing) return;
      continue;
    }
    if (tweet_id == 0) {
      list->Clear();
      continue;
    }
    ComPtr<IMVData> first;
    if (!list->GetAt(0, &first) || !first) return;
    // Only the first entry is compared, but the whole list goes: from a list of 9 and 7, id 9
    // removes both, and id 7 removes nothing.
    if (first->Value(NewestKey::kTweetId) == tweet_id) list->Clear();
  }
}

// Splits each buddy's messages between two records under the same uin: buddy list, mini card and
// chat go into the one held here, group messages into the group manager's. One body fetch at the
// end covers the messages of all buddies. Null data gives E_FAIL; a push without users or a
// missing service gives S_OK with nothing recorded.
HRESULT CMVSkribForZimoMgr::RecordNewestMsgInfo(IMVData* data) {
  SKLOG(3, kNotify, u"收到最新消息推送!----RecordNewestMsgInfo");
  if (!data) return E_FAIL;
  ComPtr<IMVArray> users;
  if (!data->Get(kUinInfo, &users) || !users) return S_OK;
  ComPtr<ISkribForZimoMgr> self = Util::Core::GetService<ISkribForZimoMgr>();
  if (!self) {
    SKLOG(3, u"Skrib|NewestMsg", u"Get buddyinfo service error!");
    return S_OK;
  }
  ComPtr<ISkribForGroupMgr> groups = Util::Core::GetService<ISkribForGroupMgr>();
  // Every user below needs both records, so without the group manager the buddies' own lists are
  // not updated either.
  if (!groups) return S_OK;
  ComPtr<IMVArray> result = Util::Data::CreateMVArray();
  // Buddies whose newest message is new here but already in the store, say from a
  // timeline: the body fetch skips such ids, so they are announced below.
  ComPtr<IMVArray> held_news = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < users->GetCount(); ++i) {
    ComPtr<IMVData> user;
    if (!users->GetAt(i, &user) || !user) continue;
    const DWORD uin = user->Value(NewestKey::kUin);
    const BYTE op = user->Value(kOpType);
    ComPtr<IMVData> record;
    if (FAILED(self->GetNewestMsg(uin, record.Put())) || !record) {
      SKLOG(3, kNotify, u"收到最新消息推送!----获得 Uin 数据错误");
      record = NewRecord(uin);
      if (section_) section_->SetRecord(uin, record.get());
    }
    // Looked up or created before the operation is checked, so a push that only clears also
    // creates a missing group record.
    ComPtr<IMVData> group_record;
    if (FAILED(groups->GetGroupNewestMsg(uin, group_record.Put())) || !group_record) {
      SKLOG(3, kNotify, u"收到最新消息推送!----获得Zimo群数据错误");
      group_record = NewRecord(uin);
      groups->SetGroupRecord(group_record.get());
    }
    if (op == kOpClear) {
      SKLOG(3, kNotify, u"收到最新消息推送!----ClearLocalData");
      // Every list goes, also after one the record lacks.
      ClearLocalData(record.get(), kAllScenes, 0, false);
      continue;
    }
    ComPtr<IMVArray> msgs;
    if (!user->Get(kMsgInfo, &msgs) || !msgs) continue;
    ComPtr<IMVArray> buddy_list = Util::Data::CreateMVArray(), mini_card = Util::Data::CreateMVArray(),
                     chat = Util::Data::CreateMVArray(), group = Util::Data::CreateMVArray();
    for (DWORD m = 0; m < msgs->GetCount(); ++m) {
      ComPtr<IMVData> pushed;
      if (!msgs->GetAt(m, &pushed) || !pushed) continue;
      // The record keeps the message as long as the buddy is listed: a copy of its own, so that
      // the push it came in can go.
      ComPtr<IMVData> msg = Util::Data::CreateMVData();
      // If the copy fails, the pushed object itself goes into the lists, so the message still
      // shows.
      if (FAILED(Util::Data::CopyMVDataOwned(msg.get(), pushed.get()))) msg = pushed;
      const UINT64 id = msg->Value(NewestKey::kTweetId);
      const DWORD time = msg->Value(NewestKey::kTime);
      const WORD scenes = msg->Value(NewestKey::kSceneFlag);
      SKLOG(3, u"Skrib|Newest", u"flag = %u, uin = %u, twtid=%llu", DWORD{scenes}, uin, id);
      // The bits are tested independently: a message for both the buddy list and the chat joins
      // both lists, yet goes into the body fetch once.
      if (scenes & NewestKey::kSceneBuddyList) {
        SKLOG(3, kNotify, u"收到最新消息推送!----ENUM_ZIMOSK_SCENE_TYPE_BUDDYLIST");
        buddy_list->Append(msg);
      }
      if (scenes & NewestKey::kSceneMiniCard) {
        SKLOG(3, kNotify, u"收到最新消息推送!----ENUM_ZIMOSK_SCENE_TYPE_MINITIP");
        mini_card->Append(msg);
      }
      if (scenes & NewestKey::kSceneChat) {
        SKLOG(3, kNotify, u"收到最新消息推送!----ENUM_ZIMOSK_SCENE_TYPE_AIO");
        chat->Append(msg);
      }
      if (scenes & NewestKey::kSceneGroup) {
        SKLOG(3, kNotify, u"收到最新消息推送!----ENUM_ZIMOSK_SCENE_TYPE_GROUP");
        group->Append(NewestEntry(uin, id, NewestKey::kTweetID, time));
      }
      result->Append(NewestEntry(uin, id, NewestKey::kTweetId, time));
    }
    // Has to come before the lists are stored. Afterwards the stored first id would equal the
    // fresh one and HeldNews would find no news. The chain ends at its first hit, so a buddy with
    // news in several places is added once for this entry.
    if (HeldNews(record.get(), NewestKey::kForBuddyList, buddy_list.get()) ||
        HeldNews(record.get(), NewestKey::kForMiniCard, mini_card.get()) ||
        HeldNews(record.get(), NewestKey::kForChat, chat.get()))
      held_news->Append(uin);
    // A place the push has no message for keeps its stored list; an empty one does not overwrite
    // it.
    if (buddy_list->GetCount()) record->Set(NewestKey::kForBuddyList, buddy_list);
    if (mini_card->GetCount()) record->Set(NewestKey::kForMiniCard, mini_card);
    if (chat->GetCount()) record->Set(NewestKey::kForChat, chat);
    if (group->GetCount()) {
      group_record->Set(NewestKey::kMsgIdAndTime, group);
      // The group record takes over the buddy's flags. Missing flags become 0 here, although
      // Eligible reads them as 0xff.
      group_record->Set(NewestKey::kReplyFlags, record->Value(NewestKey::kReplyFlags, BYTE{0}));
    }
  }
  if (result->GetCount() == 0) {
    SKLOG(3, kNotify, u"收到最新消息推送!----推送消息为空");
    // Without ids there is no fetch to wait for, so the last step is called directly; given no
    // data, it saves the section and fires no event. held_news is empty here as well, since each
    // message that enters a list also enters result.
    OnCallBack_NewestMsgUpdate(CALLBACK_RESULT_SUCCEED, 0, nullptr);
    return S_OK;
  }
  SKLOG(3, kNotify, u"收到最新消息推送!----FetchWithMsgId");
  SKLOG(3, kNewestTime, u"拉取消息内容开始,FetchWithMsgId 方法 begin %lu ", GetTickCount());
  DWORD cookie = 0;
  new_users_.FetchWithMsgId(result.get(), body_sink_.get(), &cookie, nullptr);
  if (held_news->GetCount()) {
    // These buddies do not wait for the body callback. The section is saved first, so the event
    // follows the stored lists.
    if (section_) section_->Save(0);
    SKLOG(3, kNotify, u"收到最新消息推送!----通知各处");
    FireNamed(u"OnNewestMsgPush", &ISkribPushNotifyEvt::OnNewestMsgPush, held_news.get());
  }
  return S_OK;
}

// Serves the runs of both chains. The result code is not looked at: any answer with data saves the
// section, and the event follows only if the data holds a uin array.
HRESULT CMVSkribForZimoMgr::OnCallBack_Msg(LONG, UINT_PTR, IMVData* data) {
  if (!data) return S_OK;
  if (section_) section_->Save(0);
  SKLOG(3, u"COUNT_TIME", u"OnCallBack_Msg begin:%lu", GetTickCount());
  ComPtr<IMVArray> uins;
  if (data->Get(SubKey::kUinArray, &uins) && uins) {
    SKLOG(3, u"COUNT_TIME", u"OnCallBack_Msg CallExtension:%lu", GetTickCount());
    FireNamed(u"OnNewestMsgUpdate", &ISkribBuddyNewestEvt::OnNewestMsgUpdate, uins.get(), 0);
  }
  return S_OK;
}

HRESULT CMVSkribForZimoMgr::OnCallBack_NewestMsgUpdate(LONG result, UINT_PTR, IMVData* data) {
  SKLOG(3, kNotify, u"收到最新消息推送!----OnCallBack_NewestMsgUpdate");
  SKLOG(3, kNewestTime, u"拉取消息内容返回,OnCallBack_NewestMsgUpdate 方法 %lu ", GetTickCount());
  // Unlike in OnCallBack_Msg, a failed result ends here, before the save and the event.
  if (result != CALLBACK_RESULT_SUCCEED) return E_FAIL;
  if (section_) section_->Save(0);
  ComPtr<IMVArray> uins;
  if (data && data->Get(SubKey::kUinArray, &uins) && uins) {
    SKLOG(3, kNotify, u"收到最新消息推送!----通知各处");
    FireNamed(u"OnNewestMsgPush", &ISkribPushNotifyEvt::OnNewestMsgPush, uins.get());
  }
  return S_OK;
}

}  // namespace newest

using newest::CMVSkribForZimoMgr;
SKRIB_OBJECT_ENTRY(CMVSkribForZimoMgr);
