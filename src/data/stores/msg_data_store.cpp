#include "data/stores/msg_data_store.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/singleton.h"
#include "data/api/msg_keys.h"
#include "data/stores/msg_file.h"
#include "platform/com/object.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "platform/services/msg_count_store.h"
#include "timeline/api/msg_mgr_evt.h"

namespace {

constexpr char16_t kMainFile[] = u"MicroBlogMsg.db";
constexpr char16_t kFriendFile[] = u"FriendMsg.db";
constexpr char16_t kTag[] = u"SKMsg";
constexpr char16_t kCountTag[] = u"COUNT_TIME_FORTEST";
/// The buddies' newest-message manager; its presence says that the buddies' display runs.
constexpr GUID kBuddySkribInfoMgrSid = "F0DA8040-3D60-4E78-83C2-4D1282040342"_guid;

}  // namespace

/// The store's listener of message deletions; it outlives nothing it points to.
class CMsgDeleteSink final : public com::Object<ISkribMsgMgrEvt> {
 public:
  explicit CMsgDeleteSink(CMVMsgDataStore* store) : store_(store) {}
  void Detach() { store_ = nullptr; }

  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return E_NOTIMPL; }
  HRESULT OnDeleteMsg(int flag, IMVArray* ids) override { return store_ ? store_->OnDeleteMsg(flag, ids) : E_FAIL; }
  HRESULT OnCollectMsg(IMVArray*) override { return E_NOTIMPL; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return E_NOTIMPL; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return E_NOTIMPL; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return E_NOTIMPL; }

 private:
  CMVMsgDataStore* store_;
};

CMVMsgDataStore::CMVMsgDataStore() : sink_(com::Make<CMsgDeleteSink>(this)) {
  deletions_ = Subscription(ISkribMsgMgrEvt::kIid, static_cast<ISkribMsgMgrEvt*>(sink_.get()));
}

CMVMsgDataStore::~CMVMsgDataStore() {
  deletions_.End();
  sink_->Detach();
}

HRESULT CMVMsgDataStore::SetData(UINT64 id, IMVData* record) {
  if (!id || !record) return E_INVALIDARG;
  Taskline::AutoLock hold(lock_);
  auto [it, added] = records_.try_emplace(id, record);
  // A known message takes only its status from a later copy.
  if (!added) Util::Data::CopyMVDataField(it->second.get(), MsgKey::kStatus.name, record, MsgKey::kStatus.name);
  return S_OK;
}

HRESULT CMVMsgDataStore::QueryData(UINT64 id, IMVData** out) {
  if (!out) return E_INVALIDARG;
  Taskline::AutoLock hold(lock_);
  auto it = records_.find(id);
  if (it == records_.end() || !it->second) return E_FAIL;
  return it->second.CopyTo(out);
}

void CMVMsgDataStore::StoreEach(IMVArray* records) {
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (!records->GetAt(i, &record) || !record) continue;
    SetData(record->Value(MsgKey::kTweetId), record.get());
  }
}

HRESULT CMVMsgDataStore::SetArray(IMVArray* records) {
  if (!records) return E_INVALIDARG;
  if (records->GetCount() == 0) return S_OK;
  StoreEach(records);
  // The counts live with the host's count object, not in the store.
  if (ComPtr<IMsgCountStore> counts = Util::Core::GetSingleton<IMsgCountStore>()) counts->UpdateCountInfo(records);
  return S_OK;
}

HRESULT CMVMsgDataStore::SetArrayWithoutCount(IMVArray* records) {
  if (!records) return E_INVALIDARG;
  StoreEach(records);
  return S_OK;
}

HRESULT CMVMsgDataStore::QueryArray(IMVArray* ids, IMVArray** out) {
  if (!ids || !out) return E_INVALIDARG;
  ComPtr<IMVArray> found = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    ComPtr<IMVData> record;
    if (ids->GetAt(i, &id) && SUCCEEDED(QueryData(id, record.Put()))) found->Append(record);
  }
  *out = found.Detach();
  return S_OK;
}

HRESULT CMVMsgDataStore::RemoveData(UINT64 id) {
  Taskline::AutoLock hold(lock_);
  records_.erase(id);
  return S_OK;
}

HRESULT CMVMsgDataStore::OnDeleteMsg(int flag, IMVArray* ids) {
  if (!flag) return S_FALSE;
  if (!ids) return E_INVALIDARG;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    ComPtr<IMVData> record;
    if (ids->GetAt(i, &id) && SUCCEEDED(QueryData(id, record.Put()))) record->Set(MsgKey::kStatus, kMsgStatusDeleted);
  }
  return S_OK;
}

// Takes the saved content pack off a record read from a file and rebuilds the
// live one from it; false when the record carries no pack bytes.
static bool RebuildPack(IMVData* record) {
  MVBuffer bytes;
  record->Get(MsgKey::kMsgPackBytes, &bytes);
  record->Remove(MsgKey::kMsgPackBytes.name);
  record->Remove(MsgKey::kMsgPack);
  if (bytes.empty()) return false;
  ComPtr<IMVMsgPack> pack = Util::Msg::CreateMsgPack();
  if (FAILED(pack->LoadFromBuffer(bytes.data(), bytes.size()))) return false;
  record->SetObject<IMVMsgPack>(MsgKey::kMsgPack, pack.get());
  return true;
}

HRESULT CMVMsgDataStore::MergeFile(const char16_t* name, std::set<UINT64>* ids) {
  ComPtr<IMVArray> records;
  HRESULT hr = msgfile::Read(name, &records);
  if (FAILED(hr)) return E_FAIL;
  if (!records) return S_FALSE;
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (!records->GetAt(i, &record) || !record) continue;
    UINT64 id = record->Value(MsgKey::kTweetId);
    if (!id || !RebuildPack(record.get())) continue;
    if (ids) ids->insert(id);
    Taskline::AutoLock hold(lock_);
    // A message fetched since start-up wins over the file.
    records_.try_emplace(id, record);
  }
  return S_OK;
}

void CMVMsgDataStore::MergeFriendFile() {
  if (friend_file_merged_) return;
  friend_file_merged_ = true;
  MergeFile(kFriendFile, &in_friend_file_);
}

HRESULT CMVMsgDataStore::LoadData() {
  // Set first: a failed load is not tried again.
  if (main_file_loaded_) return S_OK;
  main_file_loaded_ = true;
  SKLOG(3, kTag, u"%s", u"开始加载本地消息");
  HRESULT hr = MergeFile(kMainFile);
  // A buddy's newest message is saved in the friends' file only, yet a saved timeline
  // or a rebroadcast of the main file may name it: it is read with the main file.
  MergeFriendFile();
  if (FAILED(hr)) return E_FAIL;
  if (hr != S_OK) return S_OK;
  DWORD count = 0;
  {
    Taskline::AutoLock hold(lock_);
    count = static_cast<DWORD>(records_.size());
  }
  SKLOG(3, kTag, u"加载本地消息完毕，总共[%lu]条", count);
  return S_OK;
}

HRESULT CMVMsgDataStore::GatSaveData(RecordList* friends, RecordList* main) {
  ComPtr<IUnknown> buddies;
  if (!QueryServiceByIid(kBuddySkribInfoMgrSid, buddies.PutVoid()) || !buddies) return E_FAIL;
  for (auto it = main->begin(); it != main->end();) {
    DWORD uin = (*it)->Value(MsgKey::kSenderUin);
    UINT64 id = (*it)->Value(MsgKey::kTweetId);
    if (Util::Contact::GetRTypeByUin(uin) != Util::Contact::kRelationBuddy || !friends_taken_.insert(uin).second) {
      ++it;
      continue;
    }
    friends->push_back(*it);
    SKLOG(3, kCountTag, u"CMVMsgDataStore::GatSaveData 过滤掉uin = %lu,msgid=%I64u", uin, id);
    it = main->erase(it);
    if (friends->size() > kFriendFileLimit) break;
  }
  return S_OK;
}

HRESULT CMVMsgDataStore::WriteFile(const char16_t* name, const RecordList& list) {
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  for (const ComPtr<IMVData>& record : list) {
    ComPtr<IMVMsgPack> pack = record->GetObject<IMVMsgPack>(MsgKey::kMsgPack);
    if (!pack) continue;  // a message without content is never written
    MVBuffer bytes;
    pack->SaveToBuffer(&bytes);
    record->Set(MsgKey::kMsgPackBytes, bytes);
    records->Append(record);
  }
  DWORD written = 0;
  HRESULT hr = msgfile::Write(name, records.get(), &written);
  SKLOG(3, kCountTag, u"保存本地消息完毕 总共 [%lu]条,文件名:%s, buffTmp.GetSize():%lu",
        static_cast<DWORD>(list.size()), name, written);
  return hr;
}

HRESULT CMVMsgDataStore::SaveData() {
  // Without these reads a run that never loaded would write its empty table over
  // the last run's files.
  LoadData();
  MergeFriendFile();
  SKLOG(3, kTag, u"%s", u"开始保存本地消息");
  std::map<UINT64, ComPtr<IMVData>> copy;
  {
    Taskline::AutoLock hold(lock_);
    copy = records_;
  }
  RecordList main;
  main.reserve(copy.size());
  for (auto& [id, record] : copy) {
    if (!record) continue;
    SKLOG(3, kTag, u"ID = [%I64u], 引用计数置0", id);
    record->Remove(MsgKey::kRefCount.name);
    main.push_back(record);
  }
  std::stable_sort(main.begin(), main.end(), [](const ComPtr<IMVData>& a, const ComPtr<IMVData>& b) {
    return a->Value(MsgKey::kTime) > b->Value(MsgKey::kTime);
  });
  const RecordList all = main;
  // Each save picks the buddies' newest anew.
  friends_taken_.clear();
  RecordList friends;
  GatSaveData(&friends, &main);
  const auto capped = [](RecordList list) {
    // Newest first: the cap drops the oldest.
    if (list.size() > kMainFileLimit) list.resize(kMainFileLimit);
    return list;
  };
  main = capped(std::move(main));
  // A message moves from one file to the other when a buddy's newer one takes its place or its sender's relation
  // changes. So that a save stopped between two files (a kill, a full disk) leaves each message in one of them,
  // the friends' file first takes what comes to it and keeps what leaves it, the main file follows, and only then
  // does the friends' file let go.
  RecordList leaving;
  for (const ComPtr<IMVData>& record : main)
    if (in_friend_file_.contains(record->Value(MsgKey::kTweetId))) leaving.push_back(record);
  RecordList first = friends;
  first.insert(first.end(), leaving.begin(), leaving.end());
  if (FAILED(WriteFriendFile(first))) {
    // What the friends' file was to take stays in the main file, as when the buddies' display does not run.
    WriteFile(kMainFile, capped(all));
    return E_FAIL;
  }
  if (FAILED(WriteFile(kMainFile, main))) return E_FAIL;
  if (!leaving.empty() && FAILED(WriteFriendFile(friends))) return E_FAIL;
  return S_OK;
}

HRESULT CMVMsgDataStore::WriteFriendFile(const RecordList& list) {
  HRESULT hr = WriteFile(kFriendFile, list);
  if (FAILED(hr)) return hr;
  in_friend_file_.clear();
  for (const ComPtr<IMVData>& record : list)
    if (record->GetObject<IMVMsgPack>(MsgKey::kMsgPack)) in_friend_file_.insert(record->Value(MsgKey::kTweetId));
  return hr;
}
