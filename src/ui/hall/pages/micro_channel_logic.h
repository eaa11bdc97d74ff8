#pragma once
// The messages of one micro channel: ids from the server 75 a page, bodies 15 at a
// time through the message-updating machinery. A plain object of its page.
// Callbacks hear (-2, {"arrMsgList"}) once. UI thread only.

#include <memory>

#include "net/api/cs_callback_sink.h"
#include "net/api/msgids/cs_0x249.h"
#include "net/api/reply_callback.h"
#include "timeline/api/msg_updating_logic_base.h"

class MicroChannelLogic final : public CMsgUpdatingLogicBase {
 public:
  static constexpr std::size_t kBatch = 15;

  MicroChannelLogic();
  ~MicroChannelLogic() override;

  /// Starts `channel` again from its newest messages. S_OK: nothing came at once
  /// (what did is dropped); S_FALSE: the answer comes through `callback`; E_FAIL
  /// while busy or when no request could go out.
  HRESULT GetChannelMsg(DWORD channel, ISkribReplyCallback* callback);
  /// The next batch: S_OK with it in *msgs, S_FALSE through `callback`;
  /// E_INVALIDARG without both; E_FAIL while busy or when nothing could be sent.
  HRESULT UpdateMsg(IMVArray** msgs, ISkribReplyCallback* callback);
  /// Frees the logic: the id request is dropped, the body update is abandoned, and
  /// the waiting caller is let go unanswered.
  void ResetJob();
  BOOL IsWorking();

  void NotifyMsgList(IMVData* scene) override;
  BOOL IsUpdating() override { return IsWorking(); }
  void DeleteMsgNotify(UINT64 id) override;
  BOOL IsMsgRequested() override { return bodies_requested_ ? TRUE : FALSE; }

 private:
  HRESULT FetchNextBatch();
  HRESULT RequestMsgIds();
  /// Up to kBatch nodes from the first one not fetched yet.
  TweetNodeList CollectUnfetched() const;
  HRESULT OnCallBackMsgId(LONG result, UINT_PTR cookie, IMVData* reply);
  /// Drops pictures too tall to show in a row and messages of a kind rows do not show.
  static void FilterMsgList(IMVArray* msgs);

  std::unique_ptr<Cs0x249::CCsJob> job_;
  CCallbackSinkHolder<CallbackKeySink<MicroChannelLogic>> id_sink_{this};
  DWORD last_time_ = 0;
  UINT64 last_id_ = 0;
  TweetNodePtr list_;
  DWORD channel_ = 0;
  bool pending_ = false;
  bool bodies_requested_ = false;
  ComPtr<ISkribReplyCallback> callback_;
};
