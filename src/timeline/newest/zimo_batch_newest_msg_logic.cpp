#include "timeline/newest/zimo_batch_newest_msg_logic.h"

#include <utility>

#include "core/api/log.h"
#include "core/api/singleton.h"
#include "data/api/msg_query.h"
#include "net/api/cmd_data.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/os/clock.h"
#include "platform/services/newest_msg_recorder.h"

namespace newest {

CZimoBatchNewestMsgLogic::CZimoBatchNewestMsgLogic()
    : cookie_(SKNetwork::API::GetNewCallbackKey()), record_(Util::Data::CreateMVData()) {
  record_->Set(SubKey::kUinArray, Util::Data::CreateMVArray());
}

CZimoBatchNewestMsgLogic::~CZimoBatchNewestMsgLogic() { ClearUpdateState(); }

void CZimoBatchNewestMsgLogic::AddNewestMsgId(DWORD uin, UINT64 tweet_id, DWORD time) {
  if (record_) record_->Value(SubKey::kUinArray)->Append(uin);
  TweetNodePtr node = TweetList::MakeNode(tweet_id, time);
  node->dwUin = uin;
  nodes_.push_back(std::move(node));
}

HRESULT CZimoBatchNewestMsgLogic::UpdateMsgList(IMVData* scene) {
  TweetNodeList nodes;
  for (const TweetNodePtr& n : nodes_)
    if (n->eTweetState == ETweetState_IdOnly) nodes.push_back(n);
  if (nodes.empty()) return E_FAIL;
  SKLOG(3, u"COUNT_TIME", u"根据消息ID拉取内容开始 CZimoBatchNewestMsgLogic::UpdateMsgList:%lu", GetTickCount());
  const HRESULT hr = DoUpdateMsg(nodes, 1, scene);
  if (hr == S_OK) {
    KeepFetched(0);
    Callbackt(CALLBACK_RESULT_SUCCEED);
  } else if (hr != S_FALSE) {
    // The pump refused: the batch still answers, with nothing fetched.
    NotifyMsgList(scene);
  }
  return hr;
}

void CZimoBatchNewestMsgLogic::KeepFetched(int origin) {
  for (const TweetNodePtr& node : m_UpdatingNodeList) {
    node->eTweetState = ETweetState_Finish;
    UtilSkrib::Msg::AddMsgRef(node->ddwTweetID, origin);
  }
  nodes_.clear();
  ClearUpdateState();
}

void CZimoBatchNewestMsgLogic::NotifyMsgList(IMVData* scene) {
  ComPtr<IMVArray> msgs = FillMsgArray();
  KeepFetched(1);
  CollectMsgSenderUins(msgs.get(), scene);
  Callbackt(CALLBACK_RESULT_SUCCEED);
}

void CZimoBatchNewestMsgLogic::Callbackt(LONG result) {
  SKLOG(3, u"COUNT_TIME", u"根据消息ID拉取内容结束 CZimoBatchNewestMsgLogic::Callbackt:%lu", GetTickCount());
  if (ComPtr<INewestMsgRecorder> recorder = Util::Core::GetSingleton<INewestMsgRecorder>())
    recorder->OnChainEnd(result, record_.get());
  const DWORD cookie = std::exchange(cookie_, 0);
  ComPtr<IMVCallbackKey> callback = std::move(callback_);
  ComPtr<IMVData> record = std::move(record_);
  if (callback) callback->OnCallback(result, cookie, record.get());
}

}  // namespace newest
