#pragma once
// A message logic over one plain list of ids that the server hands out a page at a
// time: each cycle shows the next ids not shown yet, at most 15, and asks for a
// further page only when every id known has been shown. A derived logic sends the
// id request, reads its reply and builds the caller's answer, which goes to the
// caller's ISkribReplyCallback as (-2, answer) or to its IMVCallbackKey as
// (-2, 0, answer).

#include "net/api/cs_callback_sink.h"
#include "net/api/reply_callback.h"
#include "timeline/api/msg_updating_logic_base.h"

namespace paged {

class CPagedMsgLogic : public CMsgUpdatingLogicBase {
 public:
  ~CPagedMsgLogic() override;

  /// S_FALSE: the cycle goes on and ends through `callback`; otherwise it ended at
  /// once and `*msgs` holds a new array (E_FAIL when no id request could go out).
  HRESULT Start(IMVArray** msgs, IUnknown* callback);

  void NotifyMsgList(IMVData* scene) override;
  BOOL IsUpdating() override { return updating_; }
  void DeleteMsgNotify(UINT64) override {}

 protected:
  /// `watchdog`: a cycle that waits for the pump ends after the base's watchdog time.
  CPagedMsgLogic(const char16_t* log_tag, bool watchdog);

  /// Sends the request of the next id page, answered through `key`; S_FALSE when it went out.
  virtual HRESULT RequestIds(IMVCallbackKey* key) = 0;
  /// The ids of a reply, in list order, after taking its paging state; null when it has none.
  virtual TweetNodePtr ReadIdPage(IMVData* reply) = 0;
  virtual ComPtr<IMVData> MakeAnswer(IMVArray* msgs) = 0;

  TweetNode* LastNode() const { return TweetList::LastMsgIdNode(list_.get()); }
  const char16_t* tag() const { return tag_; }

  /// The server said that no more ids follow.
  bool over_ = false;

 private:
  HRESULT DoNext();
  HRESULT FetchFrom(TweetNode* first);
  HRESULT OnIdReply(LONG result, UINT_PTR cookie, IMVData* reply);
  /// Ends the cycle's state and gives its messages.
  ComPtr<IMVArray> EndCycle();

  const char16_t* const tag_;
  const bool watchdog_;
  bool updating_ = false;
  TweetNodePtr list_;
  ComPtr<ISkribReplyCallback> callback_;
  ComPtr<IMVCallbackKey> key_;
  CCallbackSinkHolder<CallbackKeySink<CPagedMsgLogic>> sink_{this};
};

}  // namespace paged
