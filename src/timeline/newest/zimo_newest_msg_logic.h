#pragma once
// The fetch chain of the host buddies' newest messages: which buddies may be shown
// (0x13a), their newest ids (0x13eb), recorded by the buddies' manager, which then
// has the bodies not held yet fetched here, 15 a batch. The run's callback hears
// (result, cookie, {"cReason", "arrUin"}); each batch answers on its own with
// (-2, its cookie, {"arrUin": the senders of its ids}). UI thread only.

#include <memory>
#include <vector>

#include "net/api/cs_callback_sink.h"
#include "net/api/newest/cs_0x13a.h"
#include "net/api/newest/cs_0x13eb.h"
#include "timeline/api/msg_updating_logic_base.h"

namespace newest {

class CZimoBatchNewestMsgLogic;

class CZimoNewestMsgLogic {
 public:
  CZimoNewestMsgLogic();
  CZimoNewestMsgLogic(const CZimoNewestMsgLogic&) = delete;
  CZimoNewestMsgLogic& operator=(const CZimoNewestMsgLogic&) = delete;
  virtual ~CZimoNewestMsgLogic();

  /// The flags request is out.
  virtual BOOL IsWorking() { return flags_job_.IsWorking(); }
  /// Starts a run for the buddies held (1), the new ones (2) or the one added last (3).
  HRESULT FetchNewestMsg(BYTE reason, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene);
  /// Fetches the bodies of records of "dwUin", "ddwTweetId" and "dwTime" that the
  /// store does not hold; when it holds them all, `callback` hears -2 at once.
  HRESULT FetchWithMsgId(IMVArray* items, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene);

 private:
  HRESULT UpdateMsgList();
  HRESULT OnCallback_ReplyFlags(LONG result, UINT_PTR cookie, IMVData* data);
  HRESULT OnCallback_NewestMsgId(LONG result, UINT_PTR cookie, IMVData* data);
  void NotifyCallback(LONG result);

  DWORD cookie_ = 0;
  ComPtr<IMVData> run_;
  ComPtr<IMVCallbackKey> callback_;
  /// Ids whose bodies are still to be fetched, in the order they came.
  TweetNodeList pending_;
  Cs0x13a::CCsJob flags_job_{nullptr};
  CCallbackSinkHolder<CallbackKeySink<CZimoNewestMsgLogic>> flags_sink_{this};
  std::vector<std::unique_ptr<CZimoBatchNewestMsgLogic>> batches_;
  ComPtr<IMVData> scene_;
  HttpCs0x13eb::CHttpCsJob ids_job_{nullptr};
  CCallbackSinkHolder<CallbackKeySink<CZimoNewestMsgLogic>> ids_sink_{this};
};

}  // namespace newest
