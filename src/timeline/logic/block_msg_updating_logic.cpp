/*
 * Runs the updates of one timeline, one at a time: new rows, older rows, the rows of a gap (fault)
 * and scattered rows. An update uses ids already in the list or requests more; OnCallback_UpdateId
 * merges those, and DoUpdateMsg gets the messages behind them. S_FALSE means the answer comes
 * later, and NotifyMsgList then ends the update and hands the rows to the caller or the pages. A
 * node in state Finish counts as shown, and the walks here look for the first or last such node to
 * decide where to go on. The history is saved and restored as one run without gaps.
 */
#include "timeline/api/block_msg_updating_logic.h"

#include "core/api/log.h"
#include "core/api/settings.h"
#include "data/api/msg_query.h"
#include "net/api/reply_callback.h"
#include "timeline/api/msg_codec.h"
#include "timeline/api/msg_mgr_evt.h"

namespace {

constexpr int kLogLevel = 3;
constexpr int kReasonFirstLoad = 4;
inline constexpr Key<ComPtr<IMVData>> kReplyScene{u"pDataScene"};

void Log(const char16_t* text) { SKLOG(kLogLevel, u"SKMsg", u"%s", CMVStringW(text)); }

// Collects at most `limit` nodes, stopping before `stop`; a null `stop` means the end of the list.
// The result shares ownership, so a node removed from the timeline during the update stays valid
// in it.
TweetNodeList Take(TweetNode* from, TweetNode* stop, std::size_t limit) {
  TweetNodeList out;
  for (TweetNode* n = from; n && n != stop && out.size() < limit; n = n->pNext.get()) out.push_back(n->Self());
  return out;
}

}  // namespace

CBlockMsgUpdatingLogic::CBlockMsgUpdatingLogic() { id_sink_->SetHandler(&CBlockMsgUpdatingLogic::OnCallback_UpdateId); }

CBlockMsgUpdatingLogic::~CBlockMsgUpdatingLogic() {
  // The sink goes before the timer and the list, because its handler works with both.
  id_sink_.Reset();
  KillUpdateTimer();
  m_aScattedList.clear();
}

// Called once a request is under way. OnCallback_UpdateId merges a reply only while IsUpdating()
// holds, so the type has to be set by the time the ids arrive.
void CBlockMsgUpdatingLogic::Begin(EUpdatingType type, IUnknown* callback) {
  m_eUpdatingType = type;
  m_pCallback = ComPtr<IUnknown>(callback);
  ResetUpdateTimer();
}

// Returns the logic to idle, so what is still needed of the type, block id or callback must be
// copied out before. m_aScattedList is not reset here, because NotifyMsgList looks at it right
// afterwards to start the next update.
void CBlockMsgUpdatingLogic::EndUpdate() {
  ClearUpdateState();
  m_eUpdatingType = EUpdatingType_None;
  m_bMsgRequested = FALSE;
  m_dwTaskBlockId = 0;
  m_pCallback.Reset();
}

// Asks for the newest ids, with no position. The result is S_FALSE when the request is out and
// E_FAIL when it could not be sent or another update is running; S_OK does not occur.
HRESULT CBlockMsgUpdatingLogic::UpdateNewMsg(IUnknown* callback, int reason, IMVData* scene) {
  Log(u"进入UpdateNewMsg");
  if (IsUpdating()) {
    Log(u"IsUpdating");
    return E_FAIL;
  }
  ClearUpdateState();
  if (FAILED(RequestMsgIds(0, 0, FALSE, kIdsPerRequest, IdSink(), reason, scene))) {
    Log(u"hr != S_FALSE");
    return E_FAIL;
  }
  Log(u"hr == S_FALSE");
  Begin(EUpdatingType_New, callback);
  return S_FALSE;
}

// S_FALSE passes SUCCEEDED, so the rows already shown get their counts refreshed while the new ids
// are still on their way.
HRESULT CBlockMsgUpdatingLogic::RefreshMsgInternal(IUnknown* callback, int reason) {
  if (!SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE)) return E_FAIL;
  const HRESULT hr = UpdateNewMsg(callback, reason, nullptr);
  if (SUCCEEDED(hr)) RefreshShownRows();
  return hr;
}

void CBlockMsgUpdatingLogic::RefreshShownRows() {
  ComPtr<IMVArray> shown = Util::Data::CreateMVArray();
  for (TweetNode* n = Head(); n; n = n->pNext.get()) {
    ComPtr<IMVData> held;
    if (n->eTweetState == ETweetState_Finish && UtilSkrib::Msg::QueryMsgUnAddRef(n->ddwTweetID, 0, held.Put()) &&
        held) {
      shown->Append(held);
    }
  }
  if (shown->GetCount() > 0) RefreshShownCounts(shown.get(), nullptr);
}

HRESULT CBlockMsgUpdatingLogic::GetNewMsgInternalFirst(IUnknown* callback, IMVData* scene) {
  return UpdateNewMsg(callback, kReasonFirstLoad, scene);
}

// On S_FALSE `msgs` is left untouched and the rows come through the callback. With any later
// result the update ends here and `msgs` receives an array the caller must release, even when the
// result is a failure. A busy logic or a null `msgs` fails before anything changes.
HRESULT CBlockMsgUpdatingLogic::GetOldMsgInternal(IMVArray** msgs, IUnknown* callback) {
  Log(u"进入GetOldMsgInternal");
  if (!msgs || IsUpdating()) {
    Log(u"IsUpdating");
    return E_FAIL;
  }
  ClearUpdateState();
  const HRESULT hr = UpdateOldMsg();
  if (hr == S_FALSE) {
    Log(u" (hr == S_FALSE)");
    Begin(EUpdatingType_Old, callback);
    Log(u"hr == S_FALSE");
    return hr;
  }
  Log(u" (hr != S_FALSE)");
  // The rows are collected and marked before EndUpdate, which clears the state of the update they
  // belong to.
  ComPtr<IMVArray> out = FillMsgArray();
  if (hr == S_OK) MarkUpdatedNodesLoaded();
  m_bMsgRequested = FALSE;
  EndUpdate();
  PrefetchSenderHeads(out.get(), nullptr);
  Log(u"hr != S_FALSE");
  DeleteBottomFault();
  *msgs = out.Detach();
  return hr;
}

// Ids already known come first, and the server is asked only when none are left. With A and B
// shown and C and D below them not yet shown, C and D are taken, up to kShownPerMerge; once D is
// shown too, the next call requests ids from D's position. With nothing shown the walk starts at
// the head, and an empty list asks from the top.
HRESULT CBlockMsgUpdatingLogic::UpdateOldMsg() {
  TweetNode* last_shown = TweetList::LastMsgIdNode(Head());
  while (last_shown && last_shown->eTweetState != ETweetState_Finish) last_shown = last_shown->pPre;
  TweetNodeList nodes = Take(last_shown ? last_shown->pNext.get() : Head(), nullptr, kShownPerMerge);
  if (!nodes.empty()) {
    Log(u"!aListUpdate.empty()");
    const HRESULT hr = DoUpdateMsg(nodes, 0, nullptr);
    // Marks that the update has moved on from ids to messages; MayTakeHistory relies on this to
    // refuse history from here on.
    if (hr == S_FALSE) m_bMsgRequested = TRUE;
    return hr;
  }
  Log(u"发起id拉取");
  const HRESULT hr =
      last_shown ? RequestMsgIds(last_shown->ddwTweetID, last_shown->dwTime, TRUE, kIdsPerRequest, IdSink(), 0, nullptr)
                 : RequestMsgIds(0, 0, FALSE, kIdsPerRequest, IdSink(), 0, nullptr);
  return FAILED(hr) ? E_FAIL : S_FALSE;
}

// Block id 0 is refused because m_dwTaskBlockId uses it for no block. The block id is stored after
// the request is out, so that NotifyMsgList can find the gap again when the rows arrive.
HRESULT CBlockMsgUpdatingLogic::GetFaultMsgInternal(DWORD block_id, IMVArray** msgs, IUnknown* callback) {
  Log(u"进入GetFaultMsgInternal");
  if (!block_id || !msgs || IsUpdating()) {
    Log(u"IsUpdating");
    return E_FAIL;
  }
  ClearUpdateState();
  const HRESULT hr = UpdateFaultMsg(block_id);
  if (hr == S_FALSE) {
    Log(u" (hr == S_FALSE)");
    Begin(EUpdatingType_Fault, callback);
    m_dwTaskBlockId = block_id;
    Log(u"hr == S_FALSE");
    return hr;
  }
  Log(u"hr != S_FALSE");
  ComPtr<IMVArray> out = FillMsgArray();
  if (hr == S_OK) MarkUpdatedNodesLoaded();
  if (TweetBlock* block = FindBlock(block_id)) {
    Log(u"找到这个断层");
    if (block->bFaultShown && block->bFaultOver) Log(u"pBlock->bFaultShown && pBlock->bFaultOver");
    // The gap row goes only when it is on screen, nothing more is to come for it, and the block's
    // last row is shown or the block is empty. The check follows MarkUpdatedNodesLoaded because it
    // reads a node state. NotifyMsgList applies the same test to late answers but reports the
    // removal in fault_op.
    if (block->bFaultShown && block->bFaultOver &&
        (block->IsEmpty() || block->pEndTweet->eTweetState == ETweetState_Finish)) {
      Log(u"需要删除断层");
      block->bFault = FALSE;
      OnDeleteFault(block_id, FALSE);
    }
  }
  EndUpdate();
  PrefetchSenderHeads(out.get(), nullptr);
  DeleteBottomFault();
  *msgs = out.Detach();
  return hr;
}

// The gap lies below the block's last row. Rows of the block not yet shown are loaded first; if
// all are shown, more ids are requested from the last row's position. Fails for an unknown block
// or one without a gap.
HRESULT CBlockMsgUpdatingLogic::UpdateFaultMsg(DWORD block_id) {
  TweetBlock* block = FindBlock(block_id);
  if (!block || !block->bFault) {
    Log(u"(pBlock == NULL) || !pBlock->bFault");
    return E_FAIL;
  }
  if (!block->IsEmpty()) {
    // The list runs on into the next block, so the node after pEndTweet bounds the search; it is
    // null for the last block.
    TweetNode* stop = block->pEndTweet->pNext.get();
    TweetNode* first_hidden = block->pBeginTweet;
    while (first_hidden != stop && first_hidden->eTweetState == ETweetState_Finish) {
      first_hidden = first_hidden->pNext.get();
    }
    if (first_hidden != stop) {
      TweetNodeList nodes = Take(first_hidden, stop, kShownPerMerge);
      Log(u"return DoUpdateMsg(aListUpdate);");
      const HRESULT hr = DoUpdateMsg(nodes, 0, nullptr);
      if (hr == S_FALSE) m_bMsgRequested = TRUE;
      return hr;
    }
    Log(u"pCurNode == pBlock->pEndTweet->pNext");
    return FAILED(RequestMsgIds(block->pEndTweet->ddwTweetID, block->pEndTweet->dwTime, TRUE, kIdsPerRequest, IdSink(),
                                0, nullptr))
               ? E_FAIL
               : S_FALSE;
  }
  Log(u"断层block为空，则直接发起拉id");
  // An empty block has no row to continue from, so the position comes from the last row of the
  // nearest block above that has one. If there is none, the ids are requested from the top.
  TweetNode* up = nullptr;
  for (TweetBlock* b = block->pPreBlock; b && !up; b = b->pPreBlock) {
    if (!b->IsEmpty()) up = b->pEndTweet;
  }
  const HRESULT hr = up ? RequestMsgIds(up->ddwTweetID, up->dwTime, TRUE, kIdsPerRequest, IdSink(), 0, nullptr)
                        : RequestMsgIds(0, 0, FALSE, kIdsPerRequest, IdSink(), 0, nullptr);
  return FAILED(hr) ? E_FAIL : S_FALSE;
}

// Loads the nodes that Merge set aside as scattered. No page asked for them, so there is no
// callback to store and the type is set directly instead of through Begin. An empty list returns
// S_OK without starting anything.
HRESULT CBlockMsgUpdatingLogic::UpdateScattedMsg() {
  if (IsUpdating()) {
    Log(u"IsUpdating");
    return E_FAIL;
  }
  if (m_aScattedList.empty()) {
    Log(u"m_aScattedList.empty()");
    return S_OK;
  }
  m_eUpdatingType = EUpdatingType_Scatted;
  // Works on a copy, as m_aScattedList is cleared by NotifyMsgList when this update ends.
  TweetNodeList nodes = m_aScattedList;
  const HRESULT hr = DoUpdateMsg(nodes, 0, nullptr);
  if (hr == S_FALSE) {
    m_bMsgRequested = TRUE;
    ResetUpdateTimer();
    Log(u"S_FALSE == hr");
  } else {
    NotifyMsgList(nullptr);
  }
  return hr;
}

// Each path either leaves a message request running or ends in NotifyMsgList, so the update does
// not stay open after its ids came back. The return value is S_OK in both cases.
HRESULT CBlockMsgUpdatingLogic::OnCallback_UpdateId(LONG, UINT_PTR, IMVData* reply) {
  if (!reply || !IsUpdating()) {
    NotifyMsgList(nullptr);
    Log(u"(pDataCallback == NULL) || !IsUpdating()");
    return S_OK;
  }
  ComPtr<IMVArray> ids = reply->Value(MsgReplyKey::kTweets);
  if (!ids) {
    Log(u"pArrId == NULL");
    NotifyMsgList(nullptr);
    return S_OK;
  }
  m_IsOver = reply->Value(MsgReplyKey::kStorageFlag) == kMsgStorageEnd;
  // An empty reply that also marks the end, for a request from the top, means the server has no
  // rows at all, so the timeline is emptied. For older rows or a gap the same reply only means
  // nothing further, and the rows held stay.
  if (m_IsOver && ids->GetCount() == 0 && m_eUpdatingType == EUpdatingType_New) {
    Log(u"m_IsOver && (uSize == 0)");
    ClearAllAndNotify();
    NotifyMsgList(nullptr);
    return S_OK;
  }
  TweetNodePtr list = TweetList::BuildMsgIdListFromArray(ids.get());
  if (!list) {
    Log(u"pList == NULL");
    NotifyMsgList(nullptr);
    return S_OK;
  }
  TweetNodeList shown, scatted, deleted;
  Merge(std::move(list), shown, scatted, deleted);
  // Stored before DoUpdateMsg, because a NotifyMsgList call below already starts the scattered
  // update from this list.
  m_aScattedList = std::move(scatted);
  ComPtr<IMVData> scene = reply->Value(kReplyScene);
  // With nothing to show, E_FAIL merely steers into the branch that ends the update; it is not
  // returned.
  const HRESULT hr = shown.empty() ? E_FAIL : DoUpdateMsg(shown, 0, scene.get());
  if (hr == S_FALSE) {
    m_bMsgRequested = TRUE;
  } else {
    Log(u"aListUpdate.empty() || (S_FALSE != DoUpdateMsg(aListUpdate))");
    NotifyMsgList(nullptr);
  }
  if (!deleted.empty()) ReportDropped(deleted);
  return S_OK;
}

// Common end of the updates that had to wait, and of failed ones. It collects the rows, settles
// what happens to the gap row, returns the logic to idle and only then answers.
void CBlockMsgUpdatingLogic::NotifyMsgList(IMVData* scene) {
  Log(u"进入NotifyMsgList");
  KillUpdateTimer();
  ComPtr<IMVArray> msgs = FillMsgArray();
  MarkUpdatedNodesLoaded();
  DWORD fault_op = EFaultOperate_None;
  bool red_point = false;
  const EUpdatingType type = m_eUpdatingType;
  const DWORD block_id = m_dwTaskBlockId;
  if (type == EUpdatingType_Fault) {
    Log(u"eUpdatingType == EUpdatingType_Fault");
    if (TweetBlock* block = FindBlock(block_id)) {
      Log(u"找到这个断层");
      if (block->bFaultShown && block->bFaultOver) Log(u"pBlock->bFaultShown && pBlock->bFaultOver");
      if (block->bFaultShown && block->bFaultOver &&
          (block->IsEmpty() || block->pEndTweet->eTweetState == ETweetState_Finish)) {
        Log(u"需要删除断层");
        block->bFault = FALSE;
        fault_op = EFaultOperate_Remove;
      }
    } else {
      Log(u"找不到这个断层");
    }
  } else if (type == EUpdatingType_New) {
    Log(u"eUpdatingType == EUpdatingType_New");
    red_point = msgs->GetCount() > 0 && ShouldShowTabRedPoint();
    if (TweetBlock* block = FindBlock(block_id)) {
      Log(u"找到这个block");
      // The gap is announced once: bFaultShown is set with the first Show, so later updates that
      // meet the same block leave its row alone.
      if (block->bFault && !block->bFaultShown) {
        Log(u"需要产生新断层");
        fault_op = EFaultOperate_Show;
        block->bFaultShown = TRUE;
      } else {
        Log(u"不需要产生新断层");
      }
    } else {
      Log(u"找不到这个block");
    }
  } else if (type == EUpdatingType_Scatted) {
    Log(u"eUpdatingType == EUpdatingType_Scatted");
    // Also stops the check near the end of this method from starting the same scattered update
    // over and over.
    m_aScattedList.clear();
  }
  PrefetchSenderHeads(msgs.get(), scene);
  held_rows_ = held_rows_ || Head();
  // The callback is moved out and the state reset before the reply, so the page may start its next
  // update from inside OnReply. The type and block id sent with the answer are the copies made
  // above.
  ComPtr<IUnknown> callback = std::move(m_pCallback);
  EndUpdate();
  ComPtr<ISkribReplyCallback> reply;
  if (callback) callback->QueryInterface(ISkribReplyCallback::kIid, reply.PutVoid());
  // The page that asked may have gone meanwhile (its callback answers E_UNEXPECTED): the new rows then go to the
  // pages that follow the logic, as an update nobody asked for does, so that a page opened since shows them.
  bool answered = false;
  if (reply) {
    Log(u"m_TaskInfo.pCallback != NULL");
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(TimelineKey::kMsgList, msgs);
    answer->Set(TimelineKey::kUpdatingType, static_cast<DWORD>(type));
    answer->Set(TimelineKey::kFaultOperation, fault_op);
    answer->Set(TimelineKey::kBlockId, block_id);
    answer->Set(TimelineKey::kTabRedPoint, red_point);
    SKLOG(kLogLevel, u"SKMsg", u"MsgUpdatingLogic  dwBlockId = %lu", block_id);
    answered = reply->OnReply(CALLBACK_RESULT_SUCCEED, answer.get()) != E_UNEXPECTED;
  }
  if (!answered) {
    Log(u"m_TaskInfo.pCallback == NULL");
    if (type == EUpdatingType_New) {
      Log(u"eUpdatingType == EUpdatingType_New");
      OnNewMsgUpdae(msgs.get(), block_id, fault_op);
    }
    if (type == EUpdatingType_Scatted) {
      Log(u"eUpdatingType == EUpdatingType_Scatted ");
      OnScattedMsgUpdae(msgs.get());
    }
  }
  // Tested after the reply, since the page may have begun another update by then; the scattered
  // rows then have to wait.
  if (!m_aScattedList.empty() && !IsUpdating()) {
    Log(u"发起零散消息的拉取");
    UpdateScattedMsg();
  }
  DeleteBottomFault();
}

void CBlockMsgUpdatingLogic::DeleteMsgNotify(UINT64 id) {
  Log(u"进入DeleteMsgNotify");
  if (TweetNode* node = TweetList::FindMsgIdNode(Head(), id)) {
    TweetNodePtr keep = node->Self();  // lists of a running update may still hold it
    RemoveNode(*keep);
  }
}

// Stores just id and time for each row, at most kHistorySize of them. GetHistoryMsg later looks
// the messages up by id, which is why a row the store cannot supply is not worth saving.
void CBlockMsgUpdatingLogic::SaveHistoryMsg() {
  Log(u"进入SaveHistoryMsg");
  ComPtr<IMVArray> entries = Util::Data::CreateMVArray();
  if (!FirstBlock() || !Head()) {
    // A timeline that held rows and lost them all saves that: what was saved before would bring back rows that
    // have left since, deleted ones too. One that never held any leaves the saved rows for the next run.
    Log(u"(m_pBlockList==NULL || m_pTweetList==NULL)");
    if (held_rows_) SaveHistoryToCache(entries.get());
    return;
  }
  // The history comes back as one run with nothing missing inside, and what lies below it comes from the server
  // (with a gap row when the two do not meet): it ends at the first row that is not shown or not held.
  for (TweetNode* n = Head(); n && entries->GetCount() < kHistorySize; n = n->pNext.get()) {
    ComPtr<IMVData> held;
    if (n->eTweetState != ETweetState_Finish || !UtilSkrib::Msg::QueryMsgUnAddRef(n->ddwTweetID, 1, held.Put())) {
      Log(u"!QueryMsgUnAddRef, 到此为止");
      break;
    }
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    entry->Set(TimelineKey::kTweetId, n->ddwTweetID);
    entry->Set(TimelineKey::kTime, n->dwTime);
    entries->Append(entry);
  }
  SKLOG(kLogLevel, u"SKMsg", u"保存的历史消息个数为：%lu", entries->GetCount());
  SaveHistoryToCache(entries.get());
}

// Gives a page its first rows without waiting for the server. The saved run is used if the
// timeline can still take it; otherwise, also when nothing was saved, the rows come from the
// timeline itself.
void CBlockMsgUpdatingLogic::GetHistoryMsg(IMVArray** msgs, IMVData* scene) {
  Log(u"进入GetHistoryMsg");
  if (!msgs) {
    Log(u"(pparrMsgList == NULL)");
    return;
  }
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  ComPtr<IMVArray> entries;
  LoadHistoryFromCache(entries.Put());
  SKLOG(kLogLevel, u"SKMsg", u"得到保存的历史消息个数为：%lu", entries ? entries->GetCount() : 0);
  for (DWORD i = 0, n = entries ? entries->GetCount() : 0; i < n; ++i) {
    ComPtr<IMVData> entry, held;
    if (!entries->GetAt(i, &entry) || !entry) continue;
    // A message the store lost ends the run: the rows after it would stand joined over a hole.
    if (!UtilSkrib::Msg::QueryMsgUnAddRef(entry->Value(TimelineKey::kTweetId), 1, held.Put())) {
      Log(u"!QueryMsgUnAddRef, 到此为止");
      break;
    }
    out->Append(held);
  }
  if (!SetHistoryMsg(ShownList(out.get()))) {
    // The timeline lives on under a page opened again, which has no rows yet: the page shows the newest run, and
    // the timeline starts again from that run, as after a restart, so that what lay below comes as older rows in
    // order and no gap hides anything the new page has no gap row for.
    out = Util::Data::CreateMVArray();
    for (TweetNode* n = Head(); n && n->eTweetState == ETweetState_Finish && out->GetCount() < kHistorySize;
         n = n->pNext.get()) {
      ComPtr<IMVData> held;
      if (!UtilSkrib::Msg::QueryMsgUnAddRef(n->ddwTweetID, 1, held.Put())) break;
      out->Append(held);
      // The row that ends a block with a gap is still included, then the run stops: with A, B, C
      // shown and a gap after B, the page gets A and B.
      if (const TweetBlock* block = FindBlock(n->dwBlockId); block && block->bFault && block->pEndTweet == n) break;
    }
    // An update that already works on the list's nodes must not lose them, so in that case the
    // page gets the rows and the timeline stays as it is.
    if (MayTakeHistory()) {
      ClearAll();
      SetHistoryMsg(ShownList(out.get()));
    }
  }
  held_rows_ = held_rows_ || Head();
  PrefetchSenderHeads(out.get(), nullptr);
  RefreshShownCounts(out.get(), scene);
  *msgs = out.Detach();
}

// Builds nodes from messages the store already supplied, so they are marked Finish at once and are
// not requested again. The list is sorted newest first whatever the order of the array, and an
// empty array gives null.
TweetNodePtr CBlockMsgUpdatingLogic::ShownList(IMVArray* msgs) {
  TweetNodePtr list = TweetList::BuildMsgIdListFromArray(msgs);
  for (TweetNode* n = list.get(); n; n = n->pNext.get()) n->eTweetState = ETweetState_Finish;
  return list;
}

// A first update that still waits for its ids takes the history in under it: the ids merge with it when they come,
// and a gap row stands where they do not reach it.
bool CBlockMsgUpdatingLogic::MayTakeHistory() const {
  // A new update whose messages are already requested is refused, as are older, gap and scattered
  // ones, because their nodes are in use.
  return m_eUpdatingType == EUpdatingType_None || (m_eUpdatingType == EUpdatingType_New && !m_bMsgRequested);
}

bool CBlockMsgUpdatingLogic::SetHistoryMsg(TweetNodePtr list) {
  Log(u"进入SetHistoryMsg");
  // Moving the list into the call leaves `list` null, so the test below then returns false without
  // touching the timeline. An empty history takes the same way out.
  if (!MayTakeHistory()) TweetList::FreeMsgIdList(std::move(list));
  if (!list || !SetAsOneBlock(std::move(list), FALSE, TRUE)) {
    Log(u"(pHisList == NULL) || (m_pTweetList != NULL) || (m_pBlockList != NULL) || IsUpdating()");
    return false;
  }
  return true;
}
