/*
 * Turns the user's favourites into batches of message records and caches the ids seen. GetFavorMsg
 * starts a cycle: FetchNextFavorMsgs either updates nodes already listed or asks the id manager
 * for a page, whose reply reaches OnFavorIdListReply and goes on through DoUpdateMsg. A cycle that
 * ends at once fills the caller's array; a pending one ends in OnFavorMsgListReady, which answers
 * the callback. The paging cursor (dwNextTime_, ddwNextId_) outlives the id list, so the next call
 * goes on where the last page stopped. mapFavorTime_ is separate from that list and also follows
 * add, remove and delete events.
 */
#include "timeline/favour/favor_msg_logic.h"

#include "core/api/log.h"
#include "platform/services/contact.h"
#include "timeline/api/favor_msg_mgr.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/msg_record_keys.h"

namespace favour {

namespace {

constexpr char16_t kTag[] = u"Skrib|FavorMsg";
/// Ids asked of the server a page, and records handed out a call at most.
constexpr WORD kIdsPerPage = 15;
// Greater than a page, so the 15 ids asked for at a time fit into one update.
constexpr std::size_t kMsgsPerCall = 120;
constexpr BYTE kListOver = 1;

}  // namespace

CFavorMsgUpdatingLogic::CFavorMsgUpdatingLogic() : dwAllNum_(kFavorCountUnknown) {
  id_sink_->SetHandler(&CFavorMsgUpdatingLogic::OnFavorIdListReply);
}

CFavorMsgUpdatingLogic::~CFavorMsgUpdatingLogic() {
  // Detached first, so that a late id reply can't reach a half-destroyed object.
  id_sink_.Reset();
  TweetList::FreeMsgIdList(std::move(list_));
}

// The time may be kFavorTimeUnknown for an id known only from an add event. When the result is
// false, *time is left as it was.
bool CFavorMsgUpdatingLogic::GetFavorMsgTime(UINT64 id, DWORD* time) const {
  auto it = mapFavorTime_.find(id);
  if (it == mapFavorTime_.end()) return false;
  *time = it->second;
  return true;
}

HRESULT CFavorMsgUpdatingLogic::GetFavorMsg(BOOL refresh, IMVArray** msgs, ISkribReplyCallback* callback) {
  if (!msgs) return E_INVALIDARG;
  // One cycle at a time: the base's update lists, callback_ and the cursor are shared by all
  // calls.
  if (bUpdating_) {
    SKLOG(3, kTag, u"IsUpdating");
    return E_FAIL;
  }
  ClearUpdateState();
  bRefresh_ = refresh != FALSE;
  bUpdating_ = true;
  callback_ = callback;
  if (bRefresh_) {
    dwAllNum_ = kFavorCountUnknown;
    // Without this a refresh after the last page would stop at the m_IsIdOver test and never ask
    // the server.
    m_IsIdOver = false;
  }
  const HRESULT hr = FetchNextFavorMsgs();
  if (hr != S_FALSE) {
    SKLOG(3, kTag, u"(hr != S_FALSE");
    // S_OK and E_FAIL both end here: *msgs is set either way, perhaps to an empty array, and the
    // callback is not called.
    ComPtr<IMVArray> out = TakeReadyMsgs();
    bUpdating_ = false;
    PrefetchSenderHeads(out.get(), nullptr);
    *msgs = out.get();
    out->AddRef();  // the caller's reference
  }
  return hr;
}

TweetNodeList CFavorMsgUpdatingLogic::NextNodes(TweetNode* from) const {
  TweetNodeList nodes;
  for (TweetNode* n = from; n && nodes.size() < kMsgsPerCall; n = n->pNext.get()) nodes.push_back(n->Self());
  return nodes;
}

HRESULT CFavorMsgUpdatingLogic::FetchNextFavorMsgs() {
  TweetNode* first = list_.get();
  while (first && first->eTweetState != ETweetState_IdOnly) first = first->pNext.get();
  if (first) {
    TweetNodeList nodes = NextNodes(first);
    return DoUpdateMsg(nodes, 0, nullptr);
  }
  SKLOG(3, kTag, u"aList.empty()");
  if (m_IsIdOver) {
    SKLOG(3, kTag, u"m_IsIdOver");
    return E_FAIL;
  }
  SKLOG(3, kTag, u"UpdateTweetId");
  ComPtr<ISkribIdMgr> ids = GetIdMgr();
  if (!ids) return E_FAIL;
  BYTE page_flag = kPageOlder;
  if (bRefresh_) {
    dwNextTime_ = 0;
    ddwNextId_ = 0;
    page_flag = kPageNewest;
  }
  if (FAILED(ids->FetchCollectedMsgList(Util::Contact::GetSelfUin(), 0, page_flag, dwNextTime_, ddwNextId_, kIdsPerPage,
                                        id_sink_.get())))
    return E_FAIL;
  // Pending: bUpdating_ stays set until the reply has been worked through.
  return S_FALSE;
}

HRESULT CFavorMsgUpdatingLogic::OnFavorIdListReply(LONG, UINT_PTR, IMVData* page) {
  ComPtr<IMVArray> records;
  if (!page || !page->Get(IdKey::kMsgInfo, &records) || !records) {
    // Even a failed reply has to end the cycle through NotifyMsgList; otherwise bUpdating_ would
    // stay set and later calls would be refused.
    NotifyMsgList(nullptr);
    return E_FAIL;
  }
  m_IsIdOver = page->Value(IdKey::kOver) == kListOver;
  page->Get(IdKey::kAllNum, &dwAllNum_);
  TweetNodePtr head = AddFavorIds(records.get());
  if (!head) {
    SKLOG(3, kTag, u"Get FavorMsg' Id, But Id'Count is:0 ");
    NotifyMsgList(nullptr);
    return E_FAIL;
  }
  // Taken before the move below empties `head`; the node itself lives on in the list.
  TweetNode* const first = head.get();
  if (TweetNode* last = TweetList::LastMsgIdNode(list_.get())) {
    first->pPre = last;
    last->pNext = std::move(head);
  } else {
    list_ = std::move(head);
  }
  TweetNodeList nodes = NextNodes(first);
  // S_OK means that every record was held, so no pump event will follow and the cycle is ended
  // here; a refusal ends it the same way.
  if (DoUpdateMsg(nodes, 0, nullptr) != S_FALSE) NotifyMsgList(nullptr);
  return S_FALSE;
}

TweetNodePtr CFavorMsgUpdatingLogic::AddFavorIds(IMVArray* records) {
  TweetNodePtr head;
  ComPtr<IMVArray> added = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (!records->GetAt(i, &record) || !record) continue;
    const UINT64 id = record->Value(IdKey::kTweetId);
    const DWORD time = record->Value(IdKey::kTime);
    head = TweetList::InsertMsgIdNode(std::move(head), id, time);
    // Tested before the map is written, so an id that occurs twice in a page is announced once,
    // and one known from an add event only gets its real time.
    if (!mapFavorTime_.count(id)) added->Append(id);
    mapFavorTime_[id] = time;
    // The cursor follows the reply's order, not the sorted list's. For (id 7, time 40) then (id 9,
    // time 60) the list runs 9, 7, yet the next page is asked for from id 9, time 60.
    ddwNextId_ = id;
    dwNextTime_ = time;
    SKLOG(3, kTag, u"Next Start' Id:%I64u ,Time:%lu ", id, time);
  }
  if (added->GetCount() > 0) FireNamed(u"OnFavorMsgIdUpdate", &ISkribFavorMsgEvt::OnFavorMsgIdUpdate, added.get());
  LogCacheSize();
  return head;
}

void CFavorMsgUpdatingLogic::OnFavorMsgListReady() {
  MarkUpdatedNodesLoaded();
  // Must come before ClearUpdateState, which drops the update's ready records.
  ComPtr<IMVArray> msgs = FillMsgArray();
  PrefetchSenderHeads(msgs.get(), nullptr);
  for (DWORD i = 0; i < msgs->GetCount(); ++i) {
    ComPtr<IMVData> msg;
    if (!msgs->GetAt(i, &msg) || !msg) continue;
    auto it = mapFavorTime_.find(msg->Value(MsgRecKey::kTweetId));
    // An id removed from the cache during the cycle gets no time here, but its record stays in the
    // answer.
    if (it != mapFavorTime_.end()) msg->Set(kFavorAddTime, it->second);
  }
  TweetList::FreeMsgIdList(std::move(list_));
  ClearUpdateState();
  // Cleared before the callback runs, so that the callback may itself call GetFavorMsg for the
  // next batch.
  bUpdating_ = false;
  // Answered once: the caller (a page, which may close meanwhile) is not held past its answer.
  if (ComPtr<ISkribReplyCallback> callback = std::move(callback_)) {
    SKLOG(3, kTag, u"Get FavorMsg Complete, Callback");
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(kFavorMsgList, msgs);
    callback->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
  }
  SKLOG(3, kTag, u"Get FavorMsg Complete, Msg's Count is:%lu ", msgs->GetCount());
}

void CFavorMsgUpdatingLogic::OnFavorMsgAdded(IMVArray* ids) {
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    // The event brings only ids; the real time comes when a page lists the message.
    if (ids->GetAt(i, &id)) mapFavorTime_[id] = kFavorTimeUnknown;
  }
  FireNamed(u"OnAddFavorMsgSucceed", &ISkribFavorMsgEvt::OnAddFavorMsgSucceed, ids);
  LogCacheSize();
}

void CFavorMsgUpdatingLogic::OnFavorMsgRemoved(IMVArray* ids) {
  // The cache is changed before the event goes out, so a listener that asks IsFavorMsg already
  // gets the new state.
  OnFavorMsgDeleted(ids);
  FireNamed(u"OnRemoveFavorMsgSucceed", &ISkribFavorMsgEvt::OnRemoveFavorMsgSucceed, ids);
}

void CFavorMsgUpdatingLogic::OnFavorMsgDeleted(IMVArray* ids) {
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    if (ids->GetAt(i, &id) && mapFavorTime_.erase(id))
      SKLOG(3, kTag, u"Msg is Delete, delete FavorMsg'Id  in Cache. MsdId is :%I64u", id);
  }
  LogCacheSize();
}

void CFavorMsgUpdatingLogic::LogCacheSize() const {
  SKLOG(3, kTag, u"FavorMsg' Id Cache Changed, Now the Count is :%lu ", static_cast<DWORD>(mapFavorTime_.size()));
}

}  // namespace favour
