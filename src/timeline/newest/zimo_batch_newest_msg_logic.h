#pragma once
// The bodies of at most 15 newest messages of buddies, kept in the store for the
// host's windows; answers its callback once with (-2, its cookie, {"arrUin"}).

#include "platform/corekit/callback_key.h"
#include "timeline/api/msg_updating_logic_base.h"

namespace newest {

class CZimoBatchNewestMsgLogic final : public CMsgUpdatingLogicBase {
 public:
  CZimoBatchNewestMsgLogic();
  ~CZimoBatchNewestMsgLogic() override;

  void AddNewestMsgId(DWORD uin, UINT64 tweet_id, DWORD time);
  void SetCallback(IMVCallbackKey* callback) { callback_ = callback; }
  /// S_OK: every body was held and the batch has answered; S_FALSE: it answers when
  /// the pump is done; E_FAIL: nothing could be fetched (it has answered all the same).
  HRESULT UpdateMsgList(IMVData* scene);

  void NotifyMsgList(IMVData* scene) override;
  BOOL IsUpdating() override { return cookie_ != 0; }
  void DeleteMsgNotify(UINT64) override {}

 private:
  /// Marks the batch's nodes shown and keeps their messages in the store.
  void KeepFetched(int origin);
  void Callbackt(LONG result);

  DWORD cookie_;
  ComPtr<IMVData> record_;
  ComPtr<IMVCallbackKey> callback_;
  TweetNodeList nodes_;
};

}  // namespace newest
