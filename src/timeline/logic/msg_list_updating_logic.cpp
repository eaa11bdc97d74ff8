/*
 * Fetches the messages for a list of ids and answers through result or a callback key.
 * UpdateMsgList takes one request at a time, collects the usable records in ids_ and passes those
 * not yet loaded to DoUpdateMsg. If all are held, they come back at once in result; if the pump
 * was asked, S_FALSE is returned and FinishMsgList fires the key later. TakeResult comes before
 * the key is fired, so the update has already ended when the caller hears.
 */
#include "timeline/api/msg_list_updating_logic.h"

#include "data/api/msg_query.h"
#include "timeline/api/msg_pump.h"
#include "timeline/api/msg_record_keys.h"

CMsgListUpdatingLogic::~CMsgListUpdatingLogic() {
  keys_.Clear();
  ids_.clear();
}

HRESULT CMsgListUpdatingLogic::UpdateMsgList(IMVArray* ids, IMVCallbackKey* key, IMVData** result, IMVData* scene) {
  if (IsUpdating()) return E_FAIL;
  if (!ids || !result) return E_INVALIDARG;
  keys_.Add(++cookie_, key);
  if (ids->GetCount() == 0) return E_FAIL;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    ComPtr<IMVData> rec;
    if (ids->GetAt(i, &rec) && rec) AddMsgId(rec.get());
  }
  updating_ = TRUE;
  return FetchMsgList(result, scene);
}

void CMsgListUpdatingLogic::AddMsgId(IMVData* rec) {
  UINT64 id = 0;
  DWORD time = 0;
  if (!rec->Get(MsgRecKey::kTweetId, &id) || !rec->Get(MsgRecKey::kTime, &time)) return;
  ids_.push_back(TweetList::MakeNode(id, time));
}

ComPtr<IMVData> CMsgListUpdatingLogic::TakeResult() {
  ComPtr<IMVArray> msgs = FillMsgArray();
  // ClearUpdateState empties this list, so marking the nodes and referencing their messages must
  // come first.
  for (const TweetNodePtr& node : m_UpdatingNodeList) {
    node->eTweetState = ETweetState_Finish;
    UtilSkrib::Msg::AddMsgRef(node->ddwTweetID, 0);
  }
  ids_.clear();
  ClearUpdateState();
  updating_ = FALSE;
  ComPtr<IMVData> out = Util::Data::CreateMVData();
  out->Set(PumpKey::kMsgList, msgs);
  return out;
}

HRESULT CMsgListUpdatingLogic::FetchMsgList(IMVData** result, IMVData* scene) {
  TweetNodeList nodes;
  for (const TweetNodePtr& node : ids_) {
    if (node->eTweetState == ETweetState_IdOnly) nodes.push_back(node);
  }
  if (nodes.empty()) {
    // Nothing usable: the request ends without an answer.
    ids_.clear();
    updating_ = FALSE;
    keys_.Remove(cookie_);
    return S_OK;
  }
  const HRESULT hr = DoUpdateMsg(nodes, 0, scene);
  if (hr == S_OK) {
    *result = TakeResult().Detach();
    keys_.Remove(cookie_);
  } else if (FAILED(hr)) {
    // The pump refused: the caller still hears once, with what was held.
    FinishMsgList(FALSE, scene);
  }
  return hr;
}

// The key hears CALLBACK_RESULT_SUCCEED in both cases; success only decides whether the senders'
// data is asked for.
void CMsgListUpdatingLogic::FinishMsgList(BOOL success, IMVData* scene) {
  ComPtr<IMVData> answer = TakeResult();
  if (success) {
    ComPtr<IMVArray> msgs = answer->Value(PumpKey::kMsgList);
    CollectMsgSenderUins(msgs.get(), scene);
  }
  keys_.Fire(CALLBACK_RESULT_SUCCEED, cookie_, answer.get());
  keys_.Remove(cookie_);
}
