#pragma once
// One box of private messages, received or sent: the ids page by page from the
// server as a chain, 30 a page, their records through the logic base. The
// received box also marks as new as many of the newest messages it delivers as
// the host counts unread private messages. UI thread only.

#include "net/api/cs_callback_sink.h"
#include "net/api/msgids/cs_0x22b.h"
#include "timeline/api/msg_updating_logic_base.h"

namespace private_msgs {

class CPrivateMsgListLogic final : public CMsgUpdatingLogicBase {
 public:
  enum class Box { kSent, kReceived };

  explicit CPrivateMsgListLogic(Box box);
  ~CPrivateMsgListLogic() override;

  /// The next page: S_OK with it in *out at once; S_FALSE when `callback` hears
  /// (-2, 0, {"arrMsgList"}) later, or the failure of the id request (-3 refused,
  /// -5 no answer) with no record; E_FAIL while a page is being made, when the box
  /// has nothing more or nothing could be asked.
  HRESULT GetMsgList(IMVArray** out, IMVCallbackKey* callback);
  /// The server has no ids beyond those received.
  bool IsOver() const { return over_; }

  /// The page is complete, or given up (null scene).
  void NotifyMsgList(IMVData* scene) override;
  BOOL IsUpdating() override { return updating_; }
  void DeleteMsgNotify(UINT64) override {}
  BOOL IsMsgRequested() override { return waiting_content_; }

 private:
  HRESULT FetchNextPage();
  HRESULT OnRecvMsgIdList(LONG result, UINT_PTR cookie, IMVData* reply);
  HRESULT OnUnreadCount(LONG result, UINT_PTR cookie, IMVData* reply);
  void AskUnreadCount();
  /// The ready records by ascending id; their ids count as shown and the update is cleared.
  ComPtr<IMVArray> TakePage();
  void MarkNewAndDeliver();
  /// Ends the page being made with `result` and no record.
  void GiveUp(LONG result);
  void MarkNew(IMVArray* page);

  const Box box_;
  bool updating_ = false;
  bool waiting_content_ = false;
  bool over_ = false;
  DWORD cursor_time_ = 0;
  UINT64 cursor_id_ = 0;
  TweetNodePtr chain_;
  ComPtr<IMVCallbackKey> pending_;
  // Received box: the unread count still to mark, or one of the two states below.
  static constexpr LONG kNotAsked = -2;
  static constexpr LONG kAsked = -1;
  LONG unread_ = kNotAsked;
  ComPtr<IMVArray> held_;
  Cs0x22b::CCsJob received_job_;
  Cs0x22c::CCsJob sent_job_;
  CCallbackSinkHolder<CallbackKeySink<CPrivateMsgListLogic>> id_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CPrivateMsgListLogic>> count_sink_{this};
};

}  // namespace private_msgs
