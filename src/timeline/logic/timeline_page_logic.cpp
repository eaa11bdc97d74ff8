/*
 * Runs the page requests through the base class and passes its update callbacks on as events that
 * carry page_, so one listener can tell the pages apart.
 */
#include "timeline/logic/timeline_page_logic.h"

#include <set>

#include "core/api/events.h"
#include "timeline/api/msg_page_evt.h"

HRESULT CTimelinePageLogic::PageHistory(IMVArray** msgs, IMVData* scene) {
  if (!msgs) return E_FAIL;
  GetHistoryMsg(msgs, scene);
  return S_OK;
}

HRESULT CTimelinePageLogic::PageNewFirst(IUnknown* callback, IMVData* scene) {
  // Set before the request goes out and not cleared when that fails, so it records that a first
  // fetch was asked for.
  got_new_msg_first_ = TRUE;
  return GetNewMsgInternalFirst(callback, scene);
}

HRESULT CTimelinePageLogic::PageGotNewFirst(BOOL* got) {
  if (!got) return E_INVALIDARG;
  *got = got_new_msg_first_;
  return S_OK;
}

void CTimelinePageLogic::NotifyNewRecvMsg(DWORD state) {
  // The event carries a pointer to this local set, so it is valid only until the method returns.
  const std::set<UINT64> none;
  const std::set<UINT64>* ids = &none;
  FireNamed(u"OnNewRecvMsgNotify", &ISkribMsgPageEvt::OnNewRecvMsgNotify, page_, state, ids);
}

void CTimelinePageLogic::OnNewMsgUpdae(IMVArray* msgs, DWORD block_id, DWORD fault_operation) {
  FireNamed(u"OnNewMsgUpdae", &ISkribMsgPageLogicEvt::OnNewMsgUpdae, page_, msgs, block_id, fault_operation);
}

void CTimelinePageLogic::OnScattedMsgUpdae(IMVArray* msgs) {
  FireNamed(u"OnScattedMsgUpdae", &ISkribMsgPageLogicEvt::OnScattedMsgUpdae, page_, msgs);
}

void CTimelinePageLogic::OnTimelineDropped(IMVArray* ids) {
  // The base class handles the drop first; the page event follows it.
  CBlockMsgUpdatingLogic::OnTimelineDropped(ids);
  FireNamed(u"OnMsgsDropped", &ISkribMsgPageLogicEvt::OnMsgsDropped, page_, ids);
}

void CTimelinePageLogic::OnDeleteFault(DWORD fault_id, BOOL refresh) {
  FireNamed(u"OnDeleteFault", &ISkribMsgPageLogicEvt::OnDeleteFault, page_, fault_id, refresh);
}
