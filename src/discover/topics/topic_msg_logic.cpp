/*
 * Reads a topic's message ids page by page and turns them into message records, one batch for one
 * waiting key. StartUpdate takes the next batch through NextBatch; when no ids are left to load, a
 * page is asked of the topic manager, and OnFetchTweetIds appends it to the list and runs
 * NextBatch again. S_FALSE from NextBatch means the batch ends later, and busy_ refuses another
 * StartUpdate until it does. StartTopicInfo is a path apart: text to ids, then ids to information.
 */
#include "discover/topics/topic_msg_logic.h"

#include <set>

#include "core/api/core.h"
#include "core/api/log.h"
#include "discover/api/topic_mgr.h"

namespace topics {

namespace {

constexpr std::size_t kMsgsPerBatch = 15;
constexpr WORD kIdsPerRequest = 60;
constexpr BYTE kByText = 1;
constexpr BYTE kNextPage = 1;
constexpr BYTE kFirstPage = 4;
constexpr BYTE kNoMoreIds = 0x01;

}  // namespace

CTopicMsgUpdateLogic::CTopicMsgUpdateLogic(std::u16string topic) : topic_(std::move(topic)) {
  if (id_by_text_sink_.get()) id_by_text_sink_->SetHandler(&CTopicMsgUpdateLogic::OnTopicIdByText);
  if (tweet_ids_sink_.get()) tweet_ids_sink_->SetHandler(&CTopicMsgUpdateLogic::OnFetchTweetIds);
}

CTopicMsgUpdateLogic::~CTopicMsgUpdateLogic() {
  KillUpdateTimer();
  // Both sinks are let go before the id list, so no answer can append to a list that is being
  // freed.
  id_by_text_sink_.Reset();
  tweet_ids_sink_.Reset();
  TweetList::FreeMsgIdList(std::move(ids_));
}

HRESULT CTopicMsgUpdateLogic::StartTopicInfo(IMVCallbackKey* key) {
  if (!key || topic_.empty()) return E_FAIL;
  // One slot for the information key: a later call replaces it, and the look-up's answer uses
  // whichever key is held then.
  info_key_ = key;
  ComPtr<ISkribTopicMgr> mgr;
  GetTopicMgr(mgr.Put());
  ComPtr<IMVArray> texts = Util::Data::CreateMVArray();
  if (!mgr || !texts) return E_FAIL;
  texts->Append(topic_);
  return mgr->QueryTopicIdsByText(texts.get(), id_by_text_sink_.get(), nullptr);
}

// Failures of the look-up by text are not the information key's: it hears only
// what the information request answers.
HRESULT CTopicMsgUpdateLogic::OnTopicIdByText(LONG, UINT_PTR, IMVData* data) {
  ComPtr<IMVArray> items = data ? data->Value(TopicKey::kInfo) : nullptr;
  if (!items) return E_FAIL;
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  if (!ids) return E_FAIL;
  topic_id_ = 0;
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    if (!items->GetAt(i, &item) || !item) continue;
    if (item->Get(TopicKey::kTopicId, &topic_id_)) ids->Append(topic_id_);
  }
  // A text without a known topic ends here quietly: no information request is sent.
  if (ids->GetCount() == 0) return S_OK;
  ComPtr<ISkribTopicMgr> mgr;
  GetTopicMgr(mgr.Put());
  if (!mgr) return E_FAIL;
  return mgr->FetchInfoOfTopic(ids.get(), info_key_.get(), nullptr, nullptr);
}

HRESULT CTopicMsgUpdateLogic::StartUpdate(IMVArray** msgs, IMVCallbackKey* key) {
  if (!key || !msgs) return E_INVALIDARG;
  if (busy_) return E_FAIL;
  ClearUpdateState();
  // Set before NextBatch, so a call that comes in while the batch is being started is refused.
  // With S_FALSE it stays set, and the key stays held, until the answer arrives.
  busy_ = true;
  update_key_ = key;
  const HRESULT hr = NextBatch();
  if (hr != S_FALSE) {
    ComPtr<IMVArray> ready = TakeReadyMsgs();
    update_key_.Reset();
    busy_ = false;
    PrefetchSenderHeads(ready.get(), nullptr);
    *msgs = ready.Detach();
  }
  ResetUpdateTimer();
  return hr;
}

// Starts at the first node that still has only its id and takes up to 15 nodes from there on. A
// page of 60 ids thus lasts four batches, if each batch moves its nodes out of that state; the
// fifth call finds none and asks for a page, unless the end flag's lowest bit is set.
HRESULT CTopicMsgUpdateLogic::NextBatch() {
  TweetNode* first = ids_.get();
  while (first && first->eTweetState != ETweetState_IdOnly) first = first->pNext.get();
  TweetNodeList nodes;
  for (TweetNode* n = first; n && nodes.size() < kMsgsPerBatch; n = n->pNext.get()) nodes.push_back(n->Self());
  if (!nodes.empty()) {
    SKLOG(3, u"SKMsg", u"!aList.empty()");
    return DoUpdateMsg(nodes, 0, nullptr);
  }
  if (end_flag_ & kNoMoreIds) return S_OK;
  FetchTweetIds();
  return S_FALSE;
}

void CTopicMsgUpdateLogic::FetchTweetIds() {
  ComPtr<ISkribTopicMgr> mgr;
  GetTopicMgr(mgr.Put());
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  if (!mgr || !request) return;  // the watchdog ends the update
  request->Set(TopicKey::kFingerType, BYTE{0});
  request->Set(TopicKey::kSubType, kByText);
  if (has_page_) request->Set(TopicKey::kPageInfo, page_);
  // The first request carries flag 4 and no page buffer; later ones carry flag 1 with the buffer
  // of the last reply.
  request->Set(TopicKey::kPageFlag, has_page_ ? kNextPage : kFirstPage);
  request->Set(TopicKey::kWantedIds, kIdsPerRequest);
  request->Set(TopicKey::kTextInput, topic_);
  mgr->QueryTopicTweetIds(request.get(), tweet_ids_sink_.get(), nullptr);
}

HRESULT CTopicMsgUpdateLogic::OnFetchTweetIds(LONG result, UINT_PTR, IMVData* data) {
  if (result != CALLBACK_RESULT_SUCCEED) {
    // The key is moved out and busy_ cleared before the call, so the key can start a new update
    // from inside OnCallback without losing its new registration.
    ComPtr<IMVCallbackKey> key = std::move(update_key_);
    KillUpdateTimer();
    ClearUpdateState();
    busy_ = false;
    if (key) key->OnCallback(result, 0, nullptr);
    return E_FAIL;
  }
  if (!data) return E_INVALIDARG;
  if (data->Get(TopicKey::kPageInfo, &page_)) has_page_ = true;
  data->Get(TopicKey::kEndFlag, &end_flag_);
  ComPtr<IMVArray> ids = data->Value(TopicKey::kMsgIds);
  if (!ids) return E_FAIL;
  // The reply's order, each id once.
  TweetNodePtr head;
  TweetNode* tail = nullptr;
  std::set<UINT64> seen;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    if (!ids->GetAt(i, &id) || id == 0 || !seen.insert(id).second) continue;
    TweetNodePtr node = TweetList::MakeNode(id, 0);
    if (tail) {
      node->pPre = tail;
      tail->pNext = node;
    } else {
      head = node;
    }
    tail = node.get();
  }
  // A page without a usable id ends the batch with what is ready instead of asking for another
  // page at once.
  if (!head) {
    NotifyMsgList(nullptr);
    return E_FAIL;
  }
  if (TweetNode* last = TweetList::LastMsgIdNode(ids_.get())) {
    head->pPre = last;
    last->pNext = std::move(head);
  } else {
    ids_ = std::move(head);
  }
  if (NextBatch() != S_FALSE) NotifyMsgList(nullptr);
  return S_OK;
}

void CTopicMsgUpdateLogic::NotifyMsgList(IMVData*) {
  KillUpdateTimer();
  ComPtr<IMVArray> ready = TakeReadyMsgs();
  busy_ = false;
  PrefetchSenderHeads(ready.get(), nullptr);
  // busy_ is already clear here and the key is held by a local reference, since a StartUpdate from
  // inside the call replaces update_key_.
  if (update_key_ && ready) {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    if (answer) answer->Set(TopicPageKey::kMsgList, ready);
    // The key stays: the next batch replaces it.
    ComPtr<IMVCallbackKey> key = update_key_;
    key->OnCallback(CALLBACK_RESULT_SUCCEED, 0, answer.get());
  }
}

}  // namespace topics
