#pragma once
// What the home and at-me logics share: the page operations over their timeline,
// the page events with the page's type, and the object that takes their timers
// (so that an armed timer does not keep the logic alive).

#include "net/api/cs_callback_sink.h"
#include "platform/taskline/mv_timer.h"
#include "timeline/api/block_msg_updating_logic.h"
#include "timeline/api/msg_page_evt.h"
#include "timeline/api/msg_page_logic.h"

template <class Owner>
class TimerSink final : public com::Object<IMVTimerCallback>, public detail::OwnerLink<Owner> {
 public:
  explicit TimerSink(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  HRESULT OnTimer(DWORD id) override { return this->Forward(&Owner::OnTimer, id); }
};

class CTimelinePageLogic : public CBlockMsgUpdatingLogic {
 public:
  explicit CTimelinePageLogic(ESKPAGE_TYPE page) : page_(page) {}

 protected:
  HRESULT PageHistory(IMVArray** msgs, IMVData* scene);
  HRESULT PageNewFirst(IUnknown* callback, IMVData* scene);
  HRESULT PageOld(IMVArray** msgs, IUnknown* callback) { return GetOldMsgInternal(msgs, callback); }
  HRESULT PageFault(DWORD fault_id, IMVArray** msgs, IUnknown* callback) {
    return GetFaultMsgInternal(fault_id, msgs, callback);
  }
  HRESULT PageGotNewFirst(BOOL* got);
  /// OnNewRecvMsgNotify(page, state, no ids) to the message pages.
  void NotifyNewRecvMsg(DWORD state);

  void OnNewMsgUpdae(IMVArray* msgs, DWORD block_id, DWORD fault_operation) override;
  void OnScattedMsgUpdae(IMVArray* msgs) override;
  void OnDeleteFault(DWORD fault_id, BOOL refresh) override;
  void OnTimelineDropped(IMVArray* ids) override;

  const ESKPAGE_TYPE page_;
  BOOL got_new_msg_first_ = FALSE;
};
