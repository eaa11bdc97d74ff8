/*
 * Turns a list of ids and times into message records, keeping the page as a node list while the
 * base class updates it. FetchMsgs either ends at once or leaves its caller in waiting_ until
 * NotifyMsgList answers; both ways end in TakeFetched, which empties the state for the next page.
 */
#include "media/source/image_source_fetcher.h"

#include "data/api/msg_query.h"
#include "timeline/api/msg_record_keys.h"

namespace {

inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};

}  // namespace

// The records are collected and given their references while nodes_ is still there; only then is
// the list freed.
ComPtr<IMVArray> CSKImageSourceFetcher::TakeFetched() {
  ComPtr<IMVArray> msgs = FillMsgArray();
  for (DWORD i = 0; i < msgs->GetCount(); ++i) {
    ComPtr<IMVData> msg;
    if (msgs->GetAt(i, &msg) && msg) UtilSkrib::Msg::AddMsgRef(msg->Value(kTweetId), 0);
  }
  MarkUpdatedNodesLoaded();
  TweetList::FreeMsgIdList(std::move(nodes_));
  ClearUpdateState();
  busy_ = FALSE;
  CollectMsgSenderUins(msgs.get(), nullptr);
  return msgs;
}

HRESULT CSKImageSourceFetcher::FetchMsgs(IMVArray* ids_and_times, IMVCallbackKey* key, IMVData** out) {
  if (!ids_and_times || !out) return E_INVALIDARG;
  const DWORD cookie = ++cookie_;
  waiting_.Add(cookie, key);
  TweetNodeList wanted;
  for (DWORD i = 0; i < ids_and_times->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (!ids_and_times->GetAt(i, &entry) || !entry) continue;
    // The list is handed over and comes back with its possibly new head, so the result must be
    // stored again.
    nodes_ = TweetList::InsertMsgIdNode(std::move(nodes_), entry->Value(kTweetId), entry->Value(kTime));
  }
  if (!nodes_) {
    waiting_.Remove(cookie);
    return E_FAIL;
  }
  busy_ = TRUE;
  for (TweetNode* n = nodes_.get(); n; n = n->pNext.get()) {
    // Only nodes that have nothing but an id are asked for.
    if (n->eTweetState == ETweetState_IdOnly) wanted.push_back(n->Self());
  }
  const HRESULT hr = DoUpdateMsg(wanted, 0, nullptr);
  // The caller stays in waiting_ and *out is untouched; on the other paths it is removed, so that
  // it is not answered twice.
  if (hr == S_FALSE) {
    ResetUpdateTimer();
    return 1;
  }
  ComPtr<IMVArray> msgs = TakeFetched();
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(kFetchedMsgList, msgs);
  *out = record.Detach();
  waiting_.Remove(cookie);
  return SUCCEEDED(hr) ? 0 : E_FAIL;
}

void CSKImageSourceFetcher::NotifyMsgList(IMVData*) {
  KillUpdateTimer();
  ComPtr<IMVArray> msgs = TakeFetched();
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(kFetchedMsgList, msgs);
  // Copied because a callback may call FetchMsgs, which raises cookie_.
  const DWORD cookie = cookie_;
  CCallbackKeyTable::Waiters callers = waiting_.Take(cookie);
  // After the watchdog too: the records that did come are handed on.
  for (const ComPtr<IMVCallbackKey>& caller : callers)
    caller->OnCallback(CALLBACK_RESULT_SUCCEED, cookie, record.get());
}

void CSKImageSourceFetcher::Reset() {
  TweetList::FreeMsgIdList(std::move(nodes_));
  ClearUpdateState();
  busy_ = FALSE;
}
