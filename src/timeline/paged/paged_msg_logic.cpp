#include "timeline/paged/paged_msg_logic.h"

#include "core/api/log.h"

namespace paged {

namespace {

constexpr std::size_t kMsgsPerCycle = 15;

}  // namespace

CPagedMsgLogic::CPagedMsgLogic(const char16_t* log_tag, bool watchdog) : tag_(log_tag), watchdog_(watchdog) {
  sink_->SetHandler(&CPagedMsgLogic::OnIdReply);
}

CPagedMsgLogic::~CPagedMsgLogic() {
  sink_.Reset();
  KillUpdateTimer();
  ClearUpdateState();
  TweetList::FreeMsgIdList(std::move(list_));
}

HRESULT CPagedMsgLogic::Start(IMVArray** msgs, IUnknown* callback) {
  if (!msgs) return E_INVALIDARG;
  if (updating_) {
    SKLOG(3, tag_, u"IsUpdating");
    return E_FAIL;
  }
  ClearUpdateState();
  updating_ = true;
  callback_ = QueryAs<ISkribReplyCallback>(callback);
  key_.Reset();
  if (!callback_) key_ = QueryAs<IMVCallbackKey>(callback);
  const HRESULT hr = DoNext();
  if (hr != S_FALSE) {
    SKLOG(3, tag_, u"(hr != S_FALSE");
    ComPtr<IMVArray> out = EndCycle();
    callback_.Reset();
    key_.Reset();
    *msgs = out.Detach();
    return hr;
  }
  if (watchdog_) ResetUpdateTimer();
  return hr;
}

HRESULT CPagedMsgLogic::FetchFrom(TweetNode* first) {
  TweetNodeList nodes;
  for (TweetNode* n = first; n && nodes.size() < kMsgsPerCycle; n = n->pNext.get()) nodes.push_back(n->Self());
  return DoUpdateMsg(nodes, 0, nullptr);
}

HRESULT CPagedMsgLogic::DoNext() {
  TweetNode* first = list_.get();
  while (first && first->eTweetState != ETweetState_IdOnly) first = first->pNext.get();
  if (first) {
    SKLOG(3, tag_, u"!aList.empty()");
    return FetchFrom(first);
  }
  SKLOG(3, tag_, u"aList.empty()");
  if (over_) {
    SKLOG(3, tag_, u"m_bOver");
    return S_OK;
  }
  SKLOG(3, tag_, u"UpdateTweetId");
  return RequestIds(sink_.get()) == S_FALSE ? S_FALSE : E_FAIL;
}

HRESULT CPagedMsgLogic::OnIdReply(LONG, UINT_PTR, IMVData* reply) {
  // A reply that outlived its cycle (the watchdog ended it) is asked for again next time.
  if (!updating_) return S_OK;
  TweetNodePtr page = ReadIdPage(reply);
  if (!page) {
    NotifyMsgList(nullptr);
    return E_FAIL;
  }
  TweetNode* const first = page.get();
  if (TweetNode* last = LastNode()) {
    first->pPre = last;
    last->pNext = std::move(page);
  } else {
    list_ = std::move(page);
  }
  if (FetchFrom(first) == S_FALSE) return S_FALSE;
  NotifyMsgList(nullptr);
  return E_FAIL;
}

ComPtr<IMVArray> CPagedMsgLogic::EndCycle() {
  ComPtr<IMVArray> msgs = TakeReadyMsgs();
  updating_ = false;
  PrefetchSenderHeads(msgs.get(), nullptr);
  return msgs;
}

void CPagedMsgLogic::NotifyMsgList(IMVData*) {
  KillUpdateTimer();
  ComPtr<IMVArray> msgs = EndCycle();
  // The caller may drop this logic from within its answer: nothing is touched after it.
  ComPtr<ISkribReplyCallback> callback = std::move(callback_);
  ComPtr<IMVCallbackKey> key = std::move(key_);
  if (!callback && !key) return;
  ComPtr<IMVData> answer = MakeAnswer(msgs.get());
  if (callback) callback->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
  if (key) key->OnCallback(CALLBACK_RESULT_SUCCEED, 0, answer.get());
}

}  // namespace paged
