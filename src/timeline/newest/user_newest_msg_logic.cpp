/*
 * Collects the newest message of each given user and hands them over as one array. UpdateMsg calls
 * DoNext, which loads nodes of pTweetList_ that hold only an id or, if there are none, asks the id
 * manager for the users' newest ids. OnCallback_UpdateId links those ids into the list and loads
 * them, and NotifyMsgList ends the run through the callback. bUpdating_ covers the whole run, so a
 * second UpdateMsg meanwhile gets E_FAIL.
 */
#include "timeline/api/user_newest_msg_logic.h"

#include <memory>

#include "timeline/api/id_mgr.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/newest/user_newest_msg_holder.h"

namespace {

constexpr std::size_t kMsgsPerCycle = 15;
constexpr WORD kIdsPerUser = 1;
constexpr DWORD kMsgType = 1;

}  // namespace

CUserNewestMsgLogic::CUserNewestMsgLogic() { id_sink_->SetHandler(&CUserNewestMsgLogic::OnCallback_UpdateId); }

CUserNewestMsgLogic::~CUserNewestMsgLogic() {
  // The sink goes first, before the list that its handler links new nodes into is freed.
  id_sink_.Reset();
  TweetList::FreeMsgIdList(std::move(pTweetList_));
}

HRESULT CUserNewestMsgLogic::UpdateMsg(IMVArray* uins, DWORD flag, IMVArray** msgs, ISkribReplyCallback* callback) {
  if (!msgs) return E_INVALIDARG;
  if (bUpdating_) return E_FAIL;
  ClearUpdateState();
  bUpdating_ = true;
  dwFlag_ = flag;
  pArrUin_ = uins;
  pCallback_ = callback;
  const HRESULT hr = DoNext();
  // S_FALSE means the answer comes later through the callback, and *msgs is left untouched. Any
  // other result, a failure included, ends the run here: *msgs gets what is ready and the callback
  // is dropped.
  if (hr != S_FALSE) {
    ComPtr<IMVArray> ready = TakeReadyMsgs();
    pCallback_.Reset();
    bUpdating_ = false;
    PrefetchSenderHeads(ready.get(), nullptr);
    *msgs = ready.get();
    ready->AddRef();  // the caller's reference
  }
  ResetUpdateTimer();
  return hr;
}

TweetNodeList CUserNewestMsgLogic::NextNodes(TweetNode* from) const {
  TweetNodeList nodes;
  for (TweetNode* n = from; n && nodes.size() < kMsgsPerCycle; n = n->pNext.get()) {
    if (n->eTweetState == ETweetState_IdOnly) nodes.push_back(n->Self());
  }
  return nodes;
}

HRESULT CUserNewestMsgLogic::DoNext() {
  TweetNodeList nodes = NextNodes(pTweetList_.get());
  if (!nodes.empty()) return DoUpdateMsg(nodes, 0, nullptr);
  ComPtr<ISkribIdMgr> ids = GetIdMgr();
  if (!ids) return E_FAIL;
  const HRESULT hr = ids->GetTweetIdXForUsers(pArrUin_.get(), kIdsPerUser, kMsgType, id_sink_.get());
  return FAILED(hr) ? hr : S_FALSE;
}

HRESULT CUserNewestMsgLogic::OnCallback_UpdateId(LONG, UINT_PTR, IMVData* reply) {
  if (!reply || !reply->Get(IdKey::kNewIdsOfUsers, &pArrNewXInfo_) || !pArrNewXInfo_) {
    NotifyMsgList(nullptr);
    return S_OK;
  }
  // One node a message: users without one and repeated messages add nothing.
  TweetNodePtr head;
  for (DWORD i = 0; i < pArrNewXInfo_->GetCount(); ++i) {
    ComPtr<IMVData> user;
    ComPtr<IMVArray> tweets;
    ComPtr<IMVData> newest;
    if (!pArrNewXInfo_->GetAt(i, &user) || !user || !user->Get(IdKey::kTweets, &tweets) || !tweets ||
        !tweets->GetAt(0, &newest) || !newest)
      continue;
    if (const UINT64 id = newest->Value(IdKey::kTweetId)) head = TweetList::InsertMsgIdNode(std::move(head), id, 0);
  }
  if (!head) {
    NotifyMsgList(nullptr);
    return S_OK;
  }
  // Taken before the move empties head: loading has to start at the first new node, not at the
  // start of the list.
  TweetNode* const first = head.get();
  if (TweetNode* last = TweetList::LastMsgIdNode(pTweetList_.get())) {
    first->pPre = last;
    last->pNext = std::move(head);
  } else {
    pTweetList_ = std::move(head);
  }
  TweetNodeList nodes = NextNodes(first);
  if (DoUpdateMsg(nodes, 0, nullptr) != S_FALSE) NotifyMsgList(nullptr);
  return S_OK;
}

void CUserNewestMsgLogic::NotifyMsgList(IMVData*) {
  KillUpdateTimer();
  ComPtr<IMVArray> ready = TakeReadyMsgs();
  // Reset before the callback is called, so that it may start the next UpdateMsg. The local
  // pointer keeps the callback alive if that call replaces pCallback_.
  bUpdating_ = false;
  if (ComPtr<ISkribReplyCallback> callback = pCallback_) {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(kUserNewestMsgs, ready);
    callback->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
  }
  PrefetchSenderHeads(ready.get(), nullptr);
}

CUserNewestMsgLogic* GetUserNewestMsgLogic() {
  ComPtr<ISkribUserNewestMsgHolder> holder = Util::Core::GetService<ISkribUserNewestMsgHolder>();
  return holder ? holder->GetLogic() : nullptr;
}
