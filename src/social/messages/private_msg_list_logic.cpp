#include "social/messages/private_msg_list_logic.h"

#include <algorithm>
#include <vector>

#include "core/api/core.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/main_panel_counters.h"
#include "social/api/private_msg_page_mgr.h"
#include "timeline/api/msg_record_keys.h"

namespace private_msgs {

namespace {

constexpr BYTE kStorageEnd = 2;
/// The place that saw the private messages, for the host's count.
constexpr DWORD kClearedByPrivatePage = 12;

ComPtr<IMVArray> CountKinds() {
  ComPtr<IMVArray> kinds = Util::Data::CreateMVArray();
  if (kinds) kinds->Append(static_cast<WORD>(kCountPrivateUnread));
  return kinds;
}

TweetNodeList FirstNodes(TweetNode* from) {
  TweetNodeList nodes;
  for (TweetNode* n = from; n && nodes.size() < kPrivateMsgsPerPage; n = n->pNext.get()) nodes.push_back(n->Self());
  return nodes;
}

ComPtr<IMVData> PageRecord(IMVArray* msgs) {
  ComPtr<IMVData> page = Util::Data::CreateMVData();
  if (page) page->Set(PrivateMsgPageKey::kMsgList, ComPtr<IMVArray>(msgs));
  return page;
}

}  // namespace

CPrivateMsgListLogic::CPrivateMsgListLogic(Box box) : box_(box) {
  id_sink_->SetHandler(&CPrivateMsgListLogic::OnRecvMsgIdList);
  count_sink_->SetHandler(&CPrivateMsgListLogic::OnUnreadCount);
}

CPrivateMsgListLogic::~CPrivateMsgListLogic() {
  KillUpdateTimer();
  id_sink_.Reset();
  count_sink_.Reset();
  TweetList::FreeMsgIdList(std::move(chain_));
}

HRESULT CPrivateMsgListLogic::GetMsgList(IMVArray** out, IMVCallbackKey* callback) {
  if (!out) return E_INVALIDARG;
  if (box_ == Box::kReceived && unread_ == kNotAsked) AskUnreadCount();
  if (updating_) return E_FAIL;
  ClearUpdateState();
  updating_ = true;
  pending_ = callback;
  const HRESULT hr = FetchNextPage();
  if (hr != S_FALSE) {
    ComPtr<IMVArray> page = TakePage();
    pending_.Reset();
    updating_ = false;
    waiting_content_ = false;
    PrefetchSenderHeads(page.get(), nullptr);
    if (SUCCEEDED(hr)) *out = page.Detach();
  }
  ResetUpdateTimer();
  return hr;
}

// The host's count is asked once in the logic's life; without the service every
// page goes out unmarked and the next page asks again.
void CPrivateMsgListLogic::AskUnreadCount() {
  ComPtr<IHostMainPanelService> counts = Util::Core::GetService<IHostMainPanelService>();
  if (!counts) return;
  unread_ = kAsked;
  if (FAILED(counts->RequestCounts(CountKinds().get(), count_sink_.get()))) unread_ = 0;
}

HRESULT CPrivateMsgListLogic::FetchNextPage() {
  TweetNode* first = chain_.get();
  while (first && first->eTweetState != ETweetState_IdOnly) first = first->pNext.get();
  if (first) {
    TweetNodeList nodes = FirstNodes(first);
    const HRESULT hr = DoUpdateMsg(nodes, 0, nullptr);
    if (hr == S_FALSE) waiting_content_ = true;
    return hr;
  }
  if (over_) return E_FAIL;
  const HRESULT sent = box_ == Box::kReceived
                           ? received_job_.SendSubCmd0x22b(cursor_time_, cursor_id_, id_sink_.get(), nullptr)
                           : sent_job_.SendSubCmd0x22c(cursor_time_, cursor_id_, id_sink_.get(), nullptr);
  return SUCCEEDED(sent) ? S_FALSE : E_FAIL;
}

// A refused or lost request ends the page at once as the failure it is: an empty box
// would say that there are no messages.
HRESULT CPrivateMsgListLogic::OnRecvMsgIdList(LONG result, UINT_PTR, IMVData* reply) {
  if (result != CALLBACK_RESULT_SUCCEED || !reply) {
    GiveUp(result == CALLBACK_RESULT_SUCCEED ? CALLBACK_RESULT_FAILED : result);
    return E_FAIL;
  }
  over_ = reply->Value(Cs0x22b::kStorageType) == kStorageEnd;
  ComPtr<IMVArray> ids;
  reply->Get(SubKey::kMsgIdAndTime, &ids);
  TweetNodePtr run = TweetList::BuildMsgIdListFromArray(ids.get());
  if (!run) {
    NotifyMsgList(nullptr);
    return E_FAIL;
  }
  TweetNode* const first = run.get();
  const TweetNode* last = TweetList::LastMsgIdNode(first);
  cursor_time_ = last->dwTime;
  cursor_id_ = last->ddwTweetID;
  if (TweetNode* tail = TweetList::LastMsgIdNode(chain_.get())) {
    first->pPre = tail;
    tail->pNext = std::move(run);
  } else {
    chain_ = std::move(run);
  }
  TweetNodeList nodes = FirstNodes(first);
  if (DoUpdateMsg(nodes, 0, nullptr) == S_FALSE) {
    waiting_content_ = true;
  } else {
    NotifyMsgList(nullptr);
  }
  return S_OK;
}

ComPtr<IMVArray> CPrivateMsgListLogic::TakePage() {
  std::vector<ComPtr<IMVData>> ready = m_ReadyMsgList;
  std::stable_sort(ready.begin(), ready.end(), [](const ComPtr<IMVData>& a, const ComPtr<IMVData>& b) {
    return a->Value(MsgRecKey::kTweetId) < b->Value(MsgRecKey::kTweetId);
  });
  ComPtr<IMVArray> page = Util::Data::CreateMVArray();
  for (const ComPtr<IMVData>& msg : ready) page->Append(msg);
  MarkUpdatedNodesLoaded();
  ClearUpdateState();
  return page;
}

// Whoever hears is called last: the call may start the next page, or replace this logic.
void CPrivateMsgListLogic::NotifyMsgList(IMVData*) {
  ComPtr<IMVArray> page = TakePage();
  waiting_content_ = false;
  PrefetchSenderHeads(page.get(), nullptr);
  if (box_ == Box::kReceived) {
    // A page that waits for the unread count keeps the watchdog: when it fires, the page goes out unmarked.
    if (held_) {
      unread_ = 0;
    } else {
      held_ = page;
    }
    MarkNewAndDeliver();
    return;
  }
  KillUpdateTimer();
  updating_ = false;
  ComPtr<IMVCallbackKey> pending = std::move(pending_);
  if (pending) pending->OnCallback(CALLBACK_RESULT_SUCCEED, 0, PageRecord(page.get()).get());
}

// Ids are asked only once every id received is shown, so nothing of the page is ready.
void CPrivateMsgListLogic::GiveUp(LONG result) {
  TakePage();
  waiting_content_ = false;
  KillUpdateTimer();
  updating_ = false;
  ComPtr<IMVCallbackKey> pending = std::move(pending_);
  if (pending) pending->OnCallback(result, 0, nullptr);
}

// An answer after the watchdog delivered the held page unmarked changes nothing.
HRESULT CPrivateMsgListLogic::OnUnreadCount(LONG, UINT_PTR, IMVData*) {
  if (unread_ != kAsked) return S_OK;
  ComPtr<IHostMainPanelService> counts = Util::Core::GetService<IHostMainPanelService>();
  DWORD unread = 0;
  if (counts) {
    counts->GetCount(kCountPrivateUnread, &unread);
    counts->ClearCounts(CountKinds().get(), kClearedByPrivatePage);
  }
  unread_ = static_cast<LONG>(std::min<DWORD>(unread, 0x7FFFFFFF));
  MarkNewAndDeliver();
  return S_OK;
}

void CPrivateMsgListLogic::MarkNewAndDeliver() {
  if (!held_ || unread_ == kAsked) return;
  KillUpdateTimer();
  updating_ = false;
  if (!pending_) {
    held_.Reset();
    return;
  }
  MarkNew(held_.get());
  ComPtr<IMVArray> page = std::move(held_);
  ComPtr<IMVCallbackKey> pending = std::move(pending_);
  pending->OnCallback(CALLBACK_RESULT_SUCCEED, 0, PageRecord(page.get()).get());
}

// The newest messages are the unread ones: as many as the count says, over the pages in turn.
void CPrivateMsgListLogic::MarkNew(IMVArray* page) {
  const DWORD n = page->GetCount();
  std::vector<ComPtr<IMVData>> msgs;
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<IMVData> msg;
    if (page->GetAt(i, &msg) && msg) msgs.push_back(msg);
  }
  const LONG c = unread_;
  for (const ComPtr<IMVData>& msg : msgs)
    msg->Set(PrivateMsgPageKey::kNew, BOOL{c > 0 && msgs.size() <= static_cast<DWORD>(c)});
  if (c > 0 && msgs.size() <= static_cast<DWORD>(c)) {
    unread_ = c - static_cast<LONG>(msgs.size());
    return;
  }
  if (c > 0) {
    std::vector<bool> marked(msgs.size(), false);
    for (LONG k = 0; k < c; ++k) {
      std::size_t best = msgs.size();
      for (std::size_t i = 0; i < msgs.size(); ++i) {
        if (marked[i]) continue;
        if (best == msgs.size() || msgs[i]->Value(MsgRecKey::kTime) > msgs[best]->Value(MsgRecKey::kTime)) best = i;
      }
      if (best == msgs.size()) break;
      marked[best] = true;
      msgs[best]->Set(PrivateMsgPageKey::kNew, TRUE);
    }
    unread_ = 0;
  }
}

}  // namespace private_msgs
