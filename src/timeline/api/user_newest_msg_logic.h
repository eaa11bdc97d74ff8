#pragma once
// The newest message of each user of a list, with its record ready in the message
// store, for the user items of people lists. One cycle at a time; nodes left over
// from an earlier reply are handed out first, 15 a call, before new ids are asked
// for. UI thread only.

#include "net/api/cs_callback_sink.h"
#include "net/api/reply_callback.h"
#include "timeline/api/msg_updating_logic_base.h"

/// The answer's records.
inline constexpr Key<ComPtr<IMVArray>> kUserNewestMsgs{u"arrMsgCallback"};

class SKRIB_EXPORT CUserNewestMsgLogic final : public CMsgUpdatingLogicBase {
 public:
  CUserNewestMsgLogic();
  ~CUserNewestMsgLogic() override;

  /// S_FALSE: the records come later through `callback` as -2 with
  /// {"arrMsgCallback"}. Otherwise the cycle ended at once and *msgs holds what was
  /// ready. E_FAIL while a cycle runs, E_INVALIDARG without `msgs`.
  HRESULT UpdateMsg(IMVArray* uins, DWORD flag, IMVArray** msgs, ISkribReplyCallback* callback);

  void NotifyMsgList(IMVData* scene) override;
  BOOL IsUpdating() override { return bUpdating_; }
  void DeleteMsgNotify(UINT64) override {}

 private:
  HRESULT DoNext();
  HRESULT OnCallback_UpdateId(LONG result, UINT_PTR cookie, IMVData* reply);
  /// Up to 15 nodes from `from` on that are not loaded yet.
  TweetNodeList NextNodes(TweetNode* from) const;

  bool bUpdating_ = false;
  DWORD dwFlag_ = 0;
  TweetNodePtr pTweetList_;
  ComPtr<IMVArray> pArrUin_;
  ComPtr<IMVArray> pArrNewXInfo_;
  ComPtr<ISkribReplyCallback> pCallback_;
  CCallbackSinkHolder<CallbackKeySink<CUserNewestMsgLogic>> id_sink_{this};
};

/// The logic that the user items share, made on first use in each run of the plug-in
/// and kept until its services stop; null without a running plug-in.
SKRIB_EXPORT CUserNewestMsgLogic* GetUserNewestMsgLogic();
