#pragma once
// The timeline of the host user's friends, newest first, 15 messages a call. Ids
// come from the server 70 a page and are all kept until a refetch; a short batch is
// handed out only once the server has no more ids. A plain object of its page;
// callbacks are answered once with (-2, {"arrMsgList"}). UI thread only.

#include "net/api/cs_callback_sink.h"
#include "net/api/msgids/cs_0x151.h"
#include "net/api/reply_callback.h"
#include "timeline/api/msg_updating_logic_base.h"

class SKRIB_EXPORT CZimoTimelineMsgLogic final : public CMsgUpdatingLogicBase {
 public:
  CZimoTimelineMsgLogic();
  ~CZimoTimelineMsgLogic() override;

  /// S_OK: the batch is in *msgs (empty at the end); S_FALSE: it comes through
  /// `callback`; E_FAIL while busy or when the id request could not go out.
  HRESULT FetchTimeline(IMVArray** msgs, ISkribReplyCallback* callback);
  /// Forgets every id and starts again from the newest; E_FAIL while busy.
  HRESULT RefetchTimeline(ISkribReplyCallback* callback);

  void NotifyMsgList(IMVData* scene) override;
  BOOL IsUpdating() override;
  /// The id leaves the list (an update under way keeps its node until it ends).
  void DeleteMsgNotify(UINT64 id) override;

 private:
  HRESULT FetchNextBatch();
  HRESULT FetchIds(DWORD time, UINT64 tweet_id);
  /// Up to 15 nodes from the first not shown yet.
  TweetNodeList NextBatch(bool* reached_end) const;
  HRESULT CallBackMsgID(LONG result, UINT_PTR cookie, IMVData* reply);

  bool all_ids_fetched_ = false;
  Cs0x151::CCsJob id_job_;
  TweetNodePtr list_;
  bool updating_ = false;
  ComPtr<ISkribReplyCallback> callback_;
  CCallbackSinkHolder<CallbackKeySink<CZimoTimelineMsgLogic>> id_sink_{this};
};
