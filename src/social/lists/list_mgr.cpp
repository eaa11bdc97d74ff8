// The named-list service: the user's list commands, the per-user collections,
// the list objects by id and the users' list counts.

#include <map>
#include <set>

#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/request_keys.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "social/lists/list_info_cache.h"
#include "social/lists/list_objects.h"
#include "social/lists/list_sender.h"
#include "social/lists/user_list_count_cache.h"

namespace Lists {

namespace {

// Turns the caches' success flag into the HRESULT that the interface promises; a false answer
// becomes E_FAIL.
HRESULT Ok(BOOL done) { return done ? S_OK : E_FAIL; }

// Only a result of 0 counts as success. Any other byte, 3 for instance, is reported to the sink as
// CALLBACK_RESULT_FAILED, while the raw byte still travels in the record.
LONG ResultCode(BYTE result) { return result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED; }

// No command leaves state in this object while it is under way: the request record carries the
// sink and the arguments, and comes back with the reply or the time-out. What the object does keep
// are the collections by user, which are made on first use and then stay for its lifetime.
class CSkribListMgr final : public Service<ISkribListMgr>, private CListSender {
 public:
  static constexpr CLSID kClsid = ISkribListMgr::kClsid;

  HRESULT CreateList(BSTR name, IMVData* data, ISkribReplyCallback* sink) override {
    // A missing or empty name is refused before anything is sent, so the caller learns of it from
    // the return value and the sink is not called.
    if (!name || SysStringLen(name) == 0) return E_FAIL;
    ComPtr<IMVData> request = NewListRequest(kSubCreate);
    if (!request) return E_FAIL;
    if (data) request->CopyFrom(data);
    // Name and status are set after CopyFrom, so they replace whatever the caller's data held
    // under the same keys.
    request->Set(ListKey::kListName, std::u16string(name, SysStringLen(name)));
    request->Set(ListKey::kStatus, data && data->Value(ListKey::kPrivateList) ? kListStatusPrivate : DWORD{0});
    // The caller's data object is also kept whole, because OnCreateReply and OnListTimeOut hand it
    // back under kRequestData.
    if (data) request->Set(ListKey::kRequestData, ComPtr<IMVData>(data));
    SetSink(request.get(), sink);
    // Success here only means that the command was accepted for sending. The outcome reaches the
    // sink later, through OnCreateReply or OnListTimeOut.
    return SendListCmd(request.get());
  }

  HRESULT DeleteList(UINT64 list_id, ISkribReplyCallback* sink) override {
    // Id 0 stands for no list, as it does in the reply handlers.
    if (list_id == 0) return E_FAIL;
    ComPtr<IMVData> request = NewListRequest(kSubDelete);
    if (!request) return E_FAIL;
    request->Set(ListKey::kListId, list_id);
    SetSink(request.get(), sink);
    return SendListCmd(request.get());
  }

  HRESULT FollowList(IMVArray* list_ids, ISkribReplyCallback* sink) override {
    return SendIds(kSubFollow, list_ids, sink);
  }
  HRESULT UnFollowList(IMVArray* list_ids, ISkribReplyCallback* sink) override {
    return SendIds(kSubUnfollow, list_ids, sink);
  }

  HRESULT QueryUserInLists(DWORD uin, IMVArray* list_ids, ISkribReplyCallback* sink) override {
    if (uin == 0 || !list_ids) return E_FAIL;
    ComPtr<IMVData> request = NewListRequest(kSubUserInLists);
    if (!request) return E_FAIL;
    request->Set(ListKey::kUin, uin);
    // The ids asked about stay in the request, so the reply can repeat them to the sink as
    // kRequestArray.
    request->Set(ListKey::kListIds, ComPtr<IMVArray>(list_ids));
    SetSink(request.get(), sink);
    return SendListCmd(request.get());
  }

  HRESULT GetCreateListArray(DWORD uin, ISkribListArray** out) override {
    return Collection(created_, CollectionKind::kCreated, uin, out);
  }
  HRESULT GetFollowListArray(DWORD uin, ISkribListArray** out) override {
    return Collection(followed_, CollectionKind::kFollowed, uin, out);
  }
  HRESULT GetInListArray(DWORD uin, ISkribListArray** out) override {
    return Collection(member_of_, CollectionKind::kMemberOf, uin, out);
  }

  // The mall has no owner: its Init is refused and it keeps owner 0.
  HRESULT GetListMallArray(ISkribListArray** out) override {
    // The mall is a single collection, made on the first call and shared by later callers. If
    // making it failed, the next call tries again.
    if (!mall_) {
      mall_ = MakeCollection(CollectionKind::kMall);
      if (mall_) mall_->Init(0, 0);
    }
    if (out && mall_) mall_.CopyTo(out);
    // The return value is S_OK even without a mall; `out` is then left as it was, so a caller has
    // to look at the pointer.
    return S_OK;
  }

  HRESULT GetList(UINT64 list_id, BOOL create, ISkribList** out) override {
    return Ok(info_.GetList(list_id, create, out));
  }
  HRESULT HasList(UINT64 list_id, BOOL* has) override {
    if (has) *has = info_.HasList(list_id);
    return S_OK;
  }
  HRESULT QueryListInfo(IMVArray* list_ids, DWORD attributes, ISkribReplyCallback* sink) override {
    return Ok(info_.QueryListInfo(list_ids, attributes, sink));
  }
  HRESULT QueryUserListCount(IMVArray* uins, DWORD kinds, ISkribReplyCallback* sink) override {
    return Ok(counts_.QueryUserListCount(uins, kinds, sink));
  }
  HRESULT GetUserCreateCount(DWORD uin, DWORD* count) override { return Ok(counts_.GetUserCreateCount(uin, count)); }
  HRESULT GetUserFollowCount(DWORD uin, DWORD* count) override { return Ok(counts_.GetUserFollowCount(uin, count)); }
  HRESULT GetUserInCount(DWORD uin, DWORD* count) override { return Ok(counts_.GetUserInCount(uin, count)); }
  HRESULT ClearUserListCount(DWORD uin, DWORD kinds) override {
    counts_.ClearUserListCount(uin, kinds);
    return S_OK;
  }

 private:
  using Collections = std::map<DWORD, ComPtr<ISkribListArray>>;

  // Follow and unfollow differ only in the sub-command. The id array is kept in the request, and
  // OnFollowReply later works out from it which lists were done.
  HRESULT SendIds(WORD sub, IMVArray* list_ids, ISkribReplyCallback* sink) {
    if (!list_ids) return E_FAIL;
    ComPtr<IMVData> request = NewListRequest(sub);
    if (!request) return E_FAIL;
    request->Set(ListKey::kListIds, ComPtr<IMVArray>(list_ids));
    SetSink(request.get(), sink);
    return SendListCmd(request.get());
  }

  // A collection whose Init failed stays in the map.
  HRESULT Collection(Collections& map, CollectionKind kind, DWORD uin, ISkribListArray** out) {
    // The first call for a user makes the collection and later calls get the same object. Asking
    // twice for uin 7 therefore gives two references to one array, and an update made through
    // either is seen by both.
    auto it = map.find(uin);
    if (it == map.end()) {
      ComPtr<ISkribListArray> made = MakeCollection(kind);
      // Leaving before the emplace keeps null pointers out of the map, which is why the entry can
      // be used below without a test.
      if (!made) return E_FAIL;
      made->Init(UINT64{uin}, 0);
      it = map.emplace(uin, made).first;
    }
    if (out) it->second.CopyTo(out);
    return S_OK;
  }

  // Gives the signed-in user's collection through its update interface, making the collection
  // first if nobody has asked for it yet. The result is null when it can't be made or lacks that
  // interface, so callers test it.
  ComPtr<ISkribListArrayUpdate> OwnCollection(Collections& map, CollectionKind kind) {
    ComPtr<ISkribListArray> array;
    if (FAILED(Collection(map, kind, Util::Contact::GetSelfUin(), array.Put()))) return nullptr;
    return QueryAs<ISkribListArrayUpdate>(array.get());
  }

  void RefreshOwnCounts() {
    ComPtr<IMVArray> self = Util::Data::CreateMVArray();
    if (!self) return;
    // The counts are asked for again rather than adjusted by one here. No sink is passed, as
    // nobody waits for this answer.
    self->Append(Util::Contact::GetSelfUin());
    counts_.QueryUserListCount(self.get(), ListCount::kAll, nullptr);
  }

  void OnListReply(WORD sub, IMVData* reply, IMVData* request) override {
    // The handlers call sinks and listeners, which may release the last outside reference. This
    // one keeps the object alive until the switch is done.
    ComPtr<ISkribListMgr> self(this);
    switch (sub) {
      case kSubCreate:
        OnCreateReply(reply, request);
        break;
      case kSubDelete:
        OnDeleteReply(reply, request);
        break;
      case kSubFollow:
      case kSubUnfollow:
        OnFollowReply(sub == kSubFollow, reply, request);
        break;
      case kSubUserInLists:
        OnUserInListsReply(reply, request);
        break;
      default:
        break;
    }
  }

  void OnListTimeOut(WORD sub, IMVData* request) override {
    // The record of a time-out holds only what the caller had asked, without a kResult, because no
    // server result exists. No collection or count is changed.
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    switch (sub) {
      case kSubCreate:
        record->CopyField(request, ListKey::kListName.name);
        record->CopyField(request, ListKey::kRequestData.name);
        break;
      case kSubDelete:
        record->CopyField(request, ListKey::kListId.name);
        break;
      case kSubFollow:
      case kSubUnfollow:
        // The ids move from kListIds to kRequestArray, since in a reply record kListIds holds the
        // server's answer and kRequestArray the question.
        record->Set(ListKey::kRequestArray, request->Value(ListKey::kListIds));
        break;
      case kSubUserInLists:
        record->CopyField(request, ListKey::kUin.name);
        record->Set(ListKey::kRequestArray, request->Value(ListKey::kListIds));
        break;
      default:
        // An unknown sub-command ends here, before the sink would be called with an empty record.
        return;
    }
    Answer(SinkOf(request).get(), CALLBACK_RESULT_TIMEOUT, record.get());
  }

  // A reply without a result was never confirmed: it changes nothing and fails.
  void OnCreateReply(IMVData* reply, IMVData* request) {
    const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
    const UINT64 id = reply->Value(ListKey::kListId);
    const std::u16string name = request->Value(ListKey::kListName);
    // Both conditions are needed: without an id there is nothing to add to the collection or to
    // announce, even when the result is 0.
    const bool created = result == 0 && id != 0;
    if (created) {
      // The collection is brought up to date before the sink and the listeners are called, so
      // whoever reads it from inside those calls finds the new list.
      if (ComPtr<ISkribListArrayUpdate> own = OwnCollection(created_, CollectionKind::kCreated)) {
        ComPtr<IMVArray> lists = Util::Data::CreateMVArray();
        ComPtr<IMVData> list = Util::Data::CreateMVData();
        list->Set(ListKey::kListId, id);
        // The name comes from the request, so the new entry has one without a further query.
        list->Set(ListKey::kListName, name);
        lists->Append(list);
        own->AddLists(lists.get());
      }
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    record->Set(ListKey::kListName, name);
    record->CopyField(request, ListKey::kRequestData.name);
    record->Set(CmdKey::kResult, result);
    record->Set(ListKey::kListId, id);
    // The refused fields are passed on for this one result only; with other results the record has
    // no kFields from the reply.
    if (result == kListResultFieldsRefused) record->CopyField(reply, ListKey::kFields.name);
    Answer(SinkOf(request).get(), ResultCode(result), record.get());
    if (created) {
      FireNamed(u"OnCreateList", &ISkribListEvt::OnCreateList, id);
      RefreshOwnCounts();
    }
  }

  void OnDeleteReply(IMVData* reply, IMVData* request) {
    const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
    // The id is read from the request, so the sink learns which list was meant even when the
    // deletion failed.
    const UINT64 id = request->Value(ListKey::kListId);
    const bool deleted = result == 0 && id != 0;
    if (deleted) {
      if (ComPtr<ISkribListArrayUpdate> own = OwnCollection(created_, CollectionKind::kCreated)) {
        ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
        ids->Append(id);
        own->RemoveLists(ids.get());
      }
      RefreshOwnCounts();
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    record->Set(CmdKey::kResult, result);
    record->Set(ListKey::kListId, id);
    Answer(SinkOf(request).get(), ResultCode(result), record.get());
    // The sink that asked is answered first, then the other listeners are told, and only of a
    // confirmed deletion.
    if (deleted) FireNamed(u"OnDeleteList", &ISkribListEvt::OnDeleteList, id);
  }

  // The server names the lists it did not follow (or unfollow); the rest succeeded.
  void OnFollowReply(bool follow, IMVData* reply, IMVData* request) {
    const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
    ComPtr<IMVArray> asked = request->Value(ListKey::kListIds);
    ComPtr<IMVArray> failed = reply->Value(ListKey::kListIds);
    if (result == 0 && asked) {
      std::set<UINT64> not_done;
      // With no array of failures the loop doesn't run, `not_done` stays empty and each id asked
      // for counts as done.
      for (DWORD i = 0; failed && i < failed->GetCount(); ++i) {
        UINT64 id = 0;
        if (failed->GetAt(i, &id)) not_done.insert(id);
      }
      ComPtr<ISkribListArray> own;
      if (SUCCEEDED(GetFollowListArray(Util::Contact::GetSelfUin(), own.Put())) && own) {
        ComPtr<IMVArray> records = Util::Data::CreateMVArray();
        ComPtr<IMVArray> done = Util::Data::CreateMVArray();
        for (DWORD i = 0; i < asked->GetCount(); ++i) {
          UINT64 id = 0;
          // Asked for 5, 6 and 7 with 6 in the reply, the loop handles 5 and 7: both land in
          // `done`, and when following also in `records`. An id that can't be read is passed over.
          if (!asked->GetAt(i, &id) || not_done.count(id)) continue;
          if (follow) {
            ComPtr<IMVData> entry = Util::Data::CreateMVData();
            entry->Set(ListKey::kListId, id);
            records->Append(entry);
          }
          done->Append(id);
          // FALSE looks up an existing list object only; none is made just to adjust its fan
          // count.
          ComPtr<ISkribList> list = FindList(id, FALSE);
          DWORD fans = 0;
          // GetFansCount fails while the count was never reported, so an unknown count is not
          // turned into a made-up 1 or 0.
          if (list && SUCCEEDED(list->GetFansCount(&fans))) {
            ComPtr<IMVData> info = Util::Data::CreateMVData();
            // Going from 8 fans gives 9 on follow and 7 on unfollow. At 0 an unfollow stays at 0,
            // because the unsigned subtraction would wrap round to 4294967295.
            info->Set(ListKey::kFansCount, follow ? fans + 1 : (fans > 0 ? fans - 1 : 0));
            SetListInfo(list.get(), info.get());
          }
        }
        if (ComPtr<ISkribListArrayUpdate> update = QueryAs<ISkribListArrayUpdate>(own.get())) {
          if (follow) {
            update->AddLists(records.get());
          } else if (done->GetCount() > 0) {
            update->RemoveLists(done.get());
          }
        }
        // The event carries only the ids that were done, and follows the update of the collection
        // so that listeners read the new state.
        if (follow) {
          FireNamed(u"OnFollowList", &ISkribListEvt::OnFollowList, done.get());
        } else {
          FireNamed(u"OnUnFollowList", &ISkribListEvt::OnUnFollowList, done.get());
        }
      }
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    record->Set(CmdKey::kResult, result);
    // Here kListIds names the lists that failed, and is absent when the server sent none. The full
    // question is in kRequestArray.
    if (failed) record->Set(ListKey::kListIds, failed);
    record->Set(ListKey::kRequestArray, asked);
    Answer(SinkOf(request).get(), ResultCode(result), record.get());
  }

  // This only passes the answer on: kListIds is the server's, kRequestArray the caller's own ids.
  // The collections in `member_of_` are not touched.
  void OnUserInListsReply(IMVData* reply, IMVData* request) {
    const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    record->Set(CmdKey::kResult, result);
    record->CopyField(request, ListKey::kUin.name);
    record->CopyField(reply, ListKey::kListIds.name);
    record->Set(ListKey::kRequestArray, request->Value(ListKey::kListIds));
    Answer(SinkOf(request).get(), ResultCode(result), record.get());
  }

  // The three maps are keyed by the user's uin, and each entry holds a non-null collection.
  Collections created_;
  Collections followed_;
  Collections member_of_;
  ComPtr<ISkribListArray> mall_;
  CListInfoCache info_;
  CUserListCountCache counts_;
};

SKRIB_OBJECT_ENTRY(CSkribListMgr);

}  // namespace

}  // namespace Lists
