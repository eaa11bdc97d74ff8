/*
 * Hands out a timeline in batches of up to 15 messages, from a linked list of ids that grows by
 * pages from the server. FetchTimeline takes the next ids whose messages are not loaded; when too
 * few are left it asks for more, and CallBackMsgID appends the page and starts loading messages.
 * S_FALSE means the answer comes later through the stored callback, which NotifyMsgList calls
 * after it has ended the update. IsUpdating keeps a second update from starting meanwhile.
 */
#include "timeline/api/zimo_timeline_msg_logic.h"

#include "core/api/log.h"
#include "timeline/api/paged_page_logic_keys.h"

namespace {

constexpr char16_t kTag[] = u"SKMsg|ZimoTimeline";
constexpr std::size_t kBatch = 15;
constexpr BYTE kNoMoreIds = 2;

}  // namespace

CZimoTimelineMsgLogic::CZimoTimelineMsgLogic() { id_sink_->SetHandler(&CZimoTimelineMsgLogic::CallBackMsgID); }

CZimoTimelineMsgLogic::~CZimoTimelineMsgLogic() {
  id_sink_.Reset();
  KillUpdateTimer();
  ClearUpdateState();
  TweetList::FreeMsgIdList(std::move(list_));
}

BOOL CZimoTimelineMsgLogic::IsUpdating() { return updating_ || id_job_.IsWorking() ? TRUE : FALSE; }

HRESULT CZimoTimelineMsgLogic::FetchTimeline(IMVArray** msgs, ISkribReplyCallback* callback) {
  if (!msgs || !callback) return E_INVALIDARG;
  if (IsUpdating()) return E_FAIL;
  ClearUpdateState();
  const HRESULT hr = FetchNextBatch();
  if (hr == S_FALSE) {
    // Set after FetchNextBatch and not before, because FetchIds refuses to run while IsUpdating is
    // true.
    updating_ = true;
    callback_ = callback;
    ResetUpdateTimer();
    return hr;
  }
  // Any result but S_FALSE, failures included, ends here: the caller gets the messages at hand and
  // the callback is not used.
  ComPtr<IMVArray> out = TakeReadyMsgs();
  updating_ = false;
  callback_.Reset();
  CollectMsgSenderUins(out.get(), nullptr);
  *msgs = out.Detach();
  return hr;
}

HRESULT CZimoTimelineMsgLogic::RefetchTimeline(ISkribReplyCallback* callback) {
  if (IsUpdating()) return E_FAIL;
  SKLOG(3, kTag, u"重新拉取 Zimo 好友 Timeline");
  all_ids_fetched_ = false;
  callback_.Reset();
  updating_ = false;
  TweetList::FreeMsgIdList(std::move(list_));
  ComPtr<IMVArray> msgs;
  // With the list emptied and all_ids_fetched_ false, this asks for ids from time 0 and id 0, so
  // the messages reach the caller through the callback and msgs is thrown away.
  return FetchTimeline(msgs.Put(), callback);
}

// Starts at the first node that still has its id alone and takes its successors in order. With 20
// nodes left it returns 15 and reached_end is false; with 10 it returns 10 and reached_end is
// true; exactly 15 does not count as the end.
TweetNodeList CZimoTimelineMsgLogic::NextBatch(bool* reached_end) const {
  TweetNode* first = list_.get();
  while (first && first->eTweetState != ETweetState_IdOnly) first = first->pNext.get();
  TweetNodeList nodes;
  TweetNode* n = first;
  for (; n && nodes.size() < kBatch; n = n->pNext.get()) nodes.push_back(n->Self());
  *reached_end = nodes.size() < kBatch;
  return nodes;
}

HRESULT CZimoTimelineMsgLogic::FetchNextBatch() {
  bool reached_end = false;
  TweetNodeList nodes = NextBatch(&reached_end);
  // A short batch waits for more ids while the server has them.
  if (reached_end && !all_ids_fetched_) nodes.clear();
  if (!nodes.empty()) return DoUpdateMsg(nodes, 0, nullptr);
  if (all_ids_fetched_) return S_OK;
  const TweetNode* last = TweetList::LastMsgIdNode(list_.get());
  return FetchIds(last ? last->dwTime : 0, last ? last->ddwTweetID : 0);
}

HRESULT CZimoTimelineMsgLogic::FetchIds(DWORD time, UINT64 tweet_id) {
  if (IsUpdating()) return E_FAIL;
  return SUCCEEDED(id_job_.SendSubCmd0x151(time, tweet_id, id_sink_.get(), nullptr)) ? S_FALSE : E_FAIL;
}

HRESULT CZimoTimelineMsgLogic::CallBackMsgID(LONG, UINT_PTR, IMVData* reply) {
  // Without a reply the watchdog ends the update.
  if (!reply) return S_OK;
  ComPtr<IMVArray> ids;
  if (!reply->Get(SubKey::kMsgIdAndTime, &ids) || !ids) {
    NotifyMsgList(nullptr);
    return S_OK;
  }
  SKLOG(3, u"Skrib|Square", u"CallBackMsgID, %u条消息ID", ids->GetCount());
  all_ids_fetched_ = reply->Value(Cs0x151::kStorageType) == kNoMoreIds;
  SKLOG(3, kTag, all_ids_fetched_ ? u"all ids of the timeline fetched: %u" : u"a page of timeline ids fetched: %u",
        ids->GetCount());
  TweetNodePtr page = TweetList::BuildMsgIdListFromArray(ids.get());
  if (!page) {
    NotifyMsgList(nullptr);
    return S_OK;
  }
  if (TweetNode* last = TweetList::LastMsgIdNode(list_.get())) {
    // Linked back before the move, which leaves page empty.
    page->pPre = last;
    last->pNext = std::move(page);
  } else {
    list_ = std::move(page);
  }
  // From the first id not shown yet, so that ids left over from the last page come first.
  bool reached_end = false;
  TweetNodeList nodes = NextBatch(&reached_end);
  // S_FALSE means the messages are still on their way; otherwise nothing is awaited and the update
  // ends at once.
  if (DoUpdateMsg(nodes, 0, nullptr) != S_FALSE) NotifyMsgList(nullptr);
  return S_OK;
}

void CZimoTimelineMsgLogic::NotifyMsgList(IMVData*) {
  KillUpdateTimer();
  ComPtr<IMVArray> msgs = FillMsgArray();
  SKLOG(3, kTag, u"a batch of the timeline's messages is done: %u", msgs->GetCount());
  MarkUpdatedNodesLoaded();
  ClearUpdateState();
  // The update is closed and callback_ emptied before OnReply, so neither stands in the way of a
  // caller that asks for the next batch from inside it.
  updating_ = false;
  if (ComPtr<ISkribReplyCallback> callback = std::move(callback_)) {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(PagedKey::kMsgList, msgs);
    callback->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
  }
  PrefetchSenderHeads(msgs.get(), nullptr);
}

void CZimoTimelineMsgLogic::DeleteMsgNotify(UINT64 id) {
  // The node may be the head, so list_ takes what RemoveMsgIdNode returns.
  if (TweetNode* node = TweetList::FindMsgIdNode(list_.get(), id)) list_ = TweetList::RemoveMsgIdNode(list_, *node);
}
