#pragma once
// The messages of one topic for a topic page: its ids read from the server, 60 a
// request, kept in the server's order, and turned into message records 15 at a
// time. Each batch goes on where the previous one ended. UI thread only.

#include <string>

#include "net/api/cs_callback_sink.h"
#include "timeline/api/msg_updating_logic_base.h"

namespace topics {

class CTopicMsgUpdateLogic final : public CMsgUpdatingLogicBase {
 public:
  explicit CTopicMsgUpdateLogic(std::u16string topic);
  ~CTopicMsgUpdateLogic() override;

  /// The topic manager answers `key` with the topic's information.
  HRESULT StartTopicInfo(IMVCallbackKey* key);
  /// S_OK: the next batch is in *msgs (empty when the topic has no more). S_FALSE:
  /// it comes through `key` as -2 with {"arrMsgList"}. E_FAIL while a batch runs.
  HRESULT StartUpdate(IMVArray** msgs, IMVCallbackKey* key);

  void NotifyMsgList(IMVData* scene) override;
  BOOL IsUpdating() override { return busy_; }
  void DeleteMsgNotify(UINT64) override {}

 private:
  HRESULT NextBatch();
  void FetchTweetIds();
  HRESULT OnTopicIdByText(LONG result, UINT_PTR, IMVData* data);
  HRESULT OnFetchTweetIds(LONG result, UINT_PTR, IMVData* data);

  UINT64 topic_id_ = 0;
  BYTE end_flag_ = 0;
  bool busy_ = false;
  std::u16string topic_;
  bool has_page_ = false;
  MVBuffer page_;
  TweetNodePtr ids_;
  CCallbackSinkHolder<CallbackKeySink<CTopicMsgUpdateLogic>> id_by_text_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CTopicMsgUpdateLogic>> tweet_ids_sink_{this};
  ComPtr<IMVCallbackKey> info_key_;
  ComPtr<IMVCallbackKey> update_key_;
};

}  // namespace topics
