// The host groups' newest messages: per member the newest messages meant for the
// group, in the host's data store, their bodies fetched through the fetch chain.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/newest/cs_0x13eb.h"
#include "platform/os/clock.h"
#include "platform/services/host_groups.h"
#include "timeline/api/buddy_newest_evt.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/skrib_for_group_mgr.h"
#include "timeline/api/skrib_for_zimo_mgr.h"
#include "timeline/newest/newest_section.h"
#include "timeline/newest/zimo_newest_msg_logic.h"

namespace newest {

namespace {

constexpr char16_t kTag[] = u"Skrib|Newest";
// An entry of "arrUinInfo" with this "cOpType" empties the member's stored list; messages it may
// carry beside it are not read.
constexpr BYTE kOpClear = 1;

inline constexpr Key<ComPtr<IMVArray>> kUinInfo{u"arrUinInfo"};
inline constexpr Key<ComPtr<IMVArray>> kMsgInfo{u"arrMsgInfo"};
inline constexpr Key<BYTE> kOpType{u"cOpType"};
inline constexpr Key<DWORD> kGroupId{u"dwGroupId"};

// Gives GetCachedKeyMap a constant 1 for each record, so that map tells which uins have a record
// and nothing about their times.
DWORD Held(IMVDataRead*) { return 1; }
// CachedUins wants a predicate. This one passes every record, so here the filter flag makes no
// difference to which uins are listed.
bool AnyRecord(IMVDataRead*) { return true; }

// A member's group messages show by the flags the buddies' manager holds for him; the
// server sent them for the group, so a member who is no buddy has none set.
BYTE BuddyReplyFlags(DWORD uin) {
  // Whatever step fails, the result is 0, the same as for a record without flags, so the caller
  // can store it unchecked.
  ComPtr<ISkribForZimoMgr> buddies;
  ComPtr<IMVData> record;
  if (!QuerySkribForZimoMgr(buddies.Put()) || !buddies || FAILED(buddies->GetNewestMsg(uin, record.Put())) || !record)
    return 0;
  return record->Value(NewestKey::kReplyFlags, BYTE{0});
}

}  // namespace

// Records are keyed by uin alone, not by group: a member of two groups has one record, and the
// later answer's list replaces the earlier one. A refresh takes two hops. FetchGroupNewestMsg
// requests the ids, OnCallBack_FetchNewestMsg files them and starts the body fetch in bodies_, and
// OnCallBack_NewestMsgUpdate announces the members.
class CMVSkribForGroupMgr final : public com::Containable<Service<ISkribForGroupMgr, ISkribMsgMgrEvt>> {
 public:
  static constexpr CLSID kClsid = "BBD45EBA-2478-4247-B8F7-CD7A5FAD7E71"_guid;

  CMVSkribForGroupMgr() {
    ids_sink_->SetHandler(&CMVSkribForGroupMgr::OnCallBack_FetchNewestMsg);
    body_sink_->SetHandler(&CMVSkribForGroupMgr::OnCallBack_NewestMsgUpdate);
  }

  HRESULT OnInit() override {
    SKLOG(2, u"PerfStand.Skrib::OnInit Begin", u"");
    ComPtr<IUserDataSection> section = OpenNewestSection(u"GroupSkribMsg");
    if (!section) return E_FAIL;
    SKLOG(2, u"PerfStand.Skrib::OnInit Process", u"Finish getInfolist");
    section_ = std::move(section);
    // Listening starts once section_ is set, so a deletion event finds the section to work on.
    deletions_ = Listen<ISkribMsgMgrEvt>(this);
    SKLOG(2, u"PerfStand.Skrib::OnInit End", u"");
    return S_OK;
  }
  HRESULT OnExit() override {
    deletions_.End();
    if (section_) section_->Save(0);
    return S_OK;
  }

  // While jobs_ holds the group, a further call returns S_OK and sends nothing. The entry leaves
  // jobs_ when OnCallBack_FetchNewestMsg gets an answer naming the group.
  HRESULT FetchGroupNewestMsg(IMVArray* members, DWORD group_id, DWORD) override {
    if (jobs_.count(group_id)) return S_OK;
    auto job = std::make_unique<HttpCs0x13eb::CHttpCsJob>(nullptr);
    if (FAILED(job->FetchGroupMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneGroup, group_id, members,
                                  ids_sink_.get(), nullptr)))
      return E_FAIL;
    // Reached only after a successful start: a job that failed to start is destroyed with its
    // unique_ptr and leaves no entry that would block the next call.
    jobs_[group_id] = std::move(job);
    return S_OK;
  }
  // Starts nothing and does not read its argument; it reports S_FALSE while a body fetch is
  // running, S_OK otherwise.
  HRESULT UpdateNewestMsgWithNewUser(IMVData*) override {
    SKLOG(3, u"COUNT_TIME", u"UpdateNewestMsgWithNewUser Begin:%lu", GetTickCount());
    return bodies_.IsWorking() ? S_FALSE : S_OK;
  }
  HRESULT GetAllNewestMsg(IMVArray** out) override {
    if (!out) return E_INVALIDARG;
    if (!section_) return E_FAIL;
    return section_->GetRecords(out);
  }
  // OnCallBack_FetchNewestMsg changes a record got here through Set and does not store it again,
  // so it depends on the section handing out the object it holds.
  HRESULT GetGroupNewestMsg(DWORD uin, IMVData** out) override {
    if (!out) return E_INVALIDARG;
    if (!section_) return E_FAIL;
    return section_->GetRecord(uin, out);
  }
  HRESULT GetNewestTimeMap(UinTimeMap* map) override { return MapRecords(section_.get(), map, &NewestTime); }
  HRESULT GetCachedKeyMap(UinTimeMap* map) override { return MapRecords(section_.get(), map, &Held); }
  HRESULT CollectNewUsers(UinTimeMap* map) override { return CollectNewUsersOf(section_.get(), map); }
  HRESULT GetCachedUins(BOOL filter, IMVArray** out) override {
    return CachedUins(section_.get(), filter != FALSE, &AnyRecord, out);
  }
  HRESULT RequestGroupNewestMsg(DWORD group_id, DWORD) override {
    // Asked at most once in the manager's life, even when the host cannot tell the members.
    if (!requested_.insert(group_id).second) return S_OK;
    ComPtr<IHostGroups> groups = Util::Core::GetService<IHostGroups>();
    ComPtr<IMVArray> members;
    if (!groups || FAILED(groups->GetGroupMembers(group_id, members.Put())) || !members) return E_INVALIDARG;
    // The request gets an array made here instead of the host's own, and positions that hold no
    // object are left out.
    ComPtr<IMVArray> copy = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < members->GetCount(); ++i) {
      ComPtr<IMVData> member;
      if (members->GetAt(i, &member) && member) copy->Append(member);
    }
    // The result of the fetch is dropped, so S_OK from this method means that the members could be
    // read, not that a request went out.
    if (ComPtr<ISkribForGroupMgr> self = Util::Core::GetService<ISkribForGroupMgr>())
      self->FetchGroupNewestMsg(copy.get(), group_id, 0);
    return S_OK;
  }
  // The key comes from the record itself, so its uin must be set before the call. A null record,
  // or a call without a section, changes nothing and still gives S_OK.
  HRESULT SetGroupRecord(IMVData* record) override {
    if (section_ && record) section_->SetRecord(record->Value(NewestKey::kUin), record);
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
  HRESULT OnCallBack_FetchNewestMsg(LONG result, UINT_PTR cookie, IMVData* data);
  HRESULT OnCallBack_NewestMsgUpdate(LONG result, UINT_PTR cookie, IMVData* data);

  CZimoNewestMsgLogic bodies_;
  ComPtr<IUserDataSection> section_;
  std::set<DWORD> requested_;
  std::map<DWORD, std::unique_ptr<HttpCs0x13eb::CHttpCsJob>> jobs_;
  std::vector<std::unique_ptr<HttpCs0x13eb::CHttpCsJob>> answered_jobs_;
  CCallbackSinkHolder<CallbackKeySink<CMVSkribForGroupMgr>> ids_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CMVSkribForGroupMgr>> body_sink_{this};
  // Uins gathered from id answers until a body fetch succeeds. A failed one leaves them here, and
  // the next success announces them as well.
  std::vector<DWORD> pushed_;
  // The group of the members' bodies being fetched. Its batches answer under cookies of
  // their own, or at once when every body is held, and a later fetch takes the place of
  // an earlier one, so the group is noted before the fetch starts.
  DWORD body_group_ = 0;
  Subscription deletions_;
};

// Each member's messages go two ways: those with the group bit replace the stored list, and all of
// them, whatever their scene, join the body fetch. With one message for the group and one for the
// chat only, the record gets one entry and the fetch two.
HRESULT CMVSkribForGroupMgr::OnCallBack_FetchNewestMsg(LONG, UINT_PTR, IMVData* data) {
  SKLOG(3, kTag, u"L拉取最新消息返回!----OnCallBack_FetchNewestMsg");
  if (!data) return E_INVALIDARG;
  const DWORD group_id = data->Value(kGroupId);
  // The job is still answering: it goes with the next answer, not from within its own call.
  answered_jobs_.clear();
  if (auto found = jobs_.find(group_id); found != jobs_.end()) {
    answered_jobs_.push_back(std::move(found->second));
    jobs_.erase(found);
  }
  ComPtr<IMVArray> users;
  if (!data->Get(kUinInfo, &users) || !users) return S_OK;
  ComPtr<ISkribForGroupMgr> self = Util::Core::GetService<ISkribForGroupMgr>();
  if (!self) return S_OK;
  ComPtr<IMVArray> result = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < users->GetCount(); ++i) {
    ComPtr<IMVData> user;
    if (!users->GetAt(i, &user) || !user) continue;
    const DWORD uin = user->Value(NewestKey::kUin);
    // Noted before the skips below, so that a member who was cleared or came without messages is
    // announced too.
    pushed_.push_back(uin);
    ComPtr<IMVData> record;
    if (FAILED(self->GetGroupNewestMsg(uin, record.Put())) || !record) {
      SKLOG(3, kTag, u"拉取最新消息!----获得Zimo群数据错误, uin=%u", uin);
      record = Util::Data::CreateMVData();
      record->Set(NewestKey::kUin, uin);
      // The new record joins the section with nothing but its uin; the lines below then fill that
      // same object.
      self->SetGroupRecord(record.get());
    }
    if (user->Value(kOpType) == kOpClear) {
      SKLOG(3, u"Skrib|notify", u"收到最新消息推送!----ClearLocalData");
      // Empties the list in place and leaves the reply flags alone; a record without a list needs
      // no change.
      if (ComPtr<IMVArray> entries = record->Value(NewestKey::kMsgIdAndTime)) entries->Clear();
      continue;
    }
    ComPtr<IMVArray> msgs;
    if (!user->Get(kMsgInfo, &msgs) || !msgs) continue;
    ComPtr<IMVArray> group = Util::Data::CreateMVArray();
    for (DWORD m = 0; m < msgs->GetCount(); ++m) {
      ComPtr<IMVData> msg;
      if (!msgs->GetAt(m, &msg) || !msg) continue;
      const UINT64 id = msg->Value(NewestKey::kTweetId);
      const DWORD time = msg->Value(NewestKey::kTime);
      const WORD scenes = msg->Value(NewestKey::kSceneFlag);
      SKLOG(3, kTag, u"flag = %u, uin = %u, twtid=%llu", DWORD{scenes}, uin, id);
      if (scenes & NewestKey::kSceneGroup) {
        SKLOG(3, kTag, u"收到最新消息!----ENUM_ZIMOSK_SCENE_TYPE_GROUP");
        // Stored group entries carry the id under kTweetID, the entries for the body fetch under
        // kTweetId. Code that reads either list has to use the matching key.
        group->Append(NewestEntry(uin, id, NewestKey::kTweetID, time));
      }
      result->Append(NewestEntry(uin, id, NewestKey::kTweetId, time));
    }
    // Without a group message in the answer the stored list and flags stay; an empty list does not
    // overwrite them.
    if (group->GetCount()) {
      record->Set(NewestKey::kMsgIdAndTime, group);
      record->Set(NewestKey::kReplyFlags, BuddyReplyFlags(uin));
    }
  }
  body_group_ = group_id;
  if (result->GetCount() == 0) {
    SKLOG(3, kTag, u"收到最新消息!----消息为空");
    // No ids to fetch, for example when every entry was a clear. Calling the last step directly
    // still announces the uins in pushed_.
    OnCallBack_NewestMsgUpdate(CALLBACK_RESULT_SUCCEED, 0, nullptr);
    return S_OK;
  }
  SKLOG(3, kTag, u"收到最新消息!----FetchWithMsgId");
  DWORD cookie = 0;
  bodies_.FetchWithMsgId(result.get(), body_sink_.get(), &cookie, nullptr);
  return S_OK;
}

// Ignores the data it is given: the event carries the uins from pushed_ and the group from
// body_group_, not the messages.
HRESULT CMVSkribForGroupMgr::OnCallBack_NewestMsgUpdate(LONG result, UINT_PTR, IMVData*) {
  SKLOG(3, kTag, u"收到最新消息!----OnCallBack_NewestMsgUpdate");
  if (result != CALLBACK_RESULT_SUCCEED) return S_OK;
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  for (DWORD uin : pushed_) uins->Append(uin);
  SKLOG(3, u"Skrib|Nwest", u"收到最新消息推送!----通知各处");
  // Emptied before the event fires, so uins added by a fetch that a listener starts from within it
  // are not wiped afterwards.
  pushed_.clear();
  FireNamed(u"OnGroupMsgUpdate", &ISkribBuddyNewestEvt::OnGroupMsgUpdate, uins.get(), 0, body_group_);
  return S_OK;
}

}  // namespace newest

using newest::CMVSkribForGroupMgr;
SKRIB_OBJECT_ENTRY(CMVSkribForGroupMgr);
