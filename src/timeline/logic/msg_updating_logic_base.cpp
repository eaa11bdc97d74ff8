/*
 * Turns a list of message nodes into complete message records, partly from local storage and
 * partly through the pump. DoUpdateMsg splits the list; the pump then answers in two stages, raw
 * records that reveal which origins the messages refer to, and ready records that complete them.
 * m_UpdatingIdList holds what is outstanding, m_OriginMsgMap the messages waiting for each origin,
 * and m_ReadyMsgList the finished ones. When nothing is outstanding, NotifyMsgList hands over, and
 * the state is cleared once the records are taken. Messages that fail are left out of the answer.
 */
#include "timeline/api/msg_updating_logic_base.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "core/api/log.h"
#include "data/api/msg_keys.h"
#include "data/api/msg_query.h"
#include "platform/com/object.h"
#include "platform/os/clock.h"
#include "platform/services/msg_data_fetch.h"
#include "platform/services/relation_service.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/mv_timer.h"
#include "social/api/custom_head_mgr.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/msg_pump.h"
#include "timeline/api/msg_record_keys.h"

namespace {

constexpr int kLogLevel = 3;
constexpr const char16_t* kTag = u"SKMsg";
constexpr const char16_t* kNotifyTag = u"Skrib|notify";
constexpr BYTE kTypeComment = kMsgTypeComment;
constexpr DWORD kUserInfoDisplay = 1;

std::atomic<DWORD> g_timer_ids{0};

ComPtr<IMVData> RecordAt(IMVArrayRead* array, DWORD i) {
  ComPtr<IMVData> rec;
  if (array) array->GetAt(i, &rec);
  return rec;
}

ComPtr<IMVData> QueryStored(UINT64 id, int origin) {
  ComPtr<IMVData> rec;
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(id, origin, rec.Put())) return nullptr;
  return rec;
}

// The ids that a record array refers to, as a pump request.
ComPtr<IMVArray> PumpRequest(const std::map<UINT64, MVBuffer>& wanted) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (const auto& [id, sig] : wanted) {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(PumpKey::kTweetId, id);
    rec->Set(PumpKey::kSignature, sig);
    out->Append(rec);
  }
  return out;
}

void RefreshHeld(IMVArray* ids, IMVData* scene) {
  if (ComPtr<IHostMsgDataFetch> fetch = Util::Core::GetService<IHostMsgDataFetch>()) fetch->RefreshMsgs(ids, scene);
}

}  // namespace

bool IsRebroadcastType(BYTE type) {
  return type == kMsgTypeRebroadcast || type == kMsgTypeRootReply || type == kMsgTypeRootQuote;
}

// failed holds bare UINT64 ids here, as in OnReadyMsgListUpdate; the failed list of
// OnRawMsgListUpdate holds records instead.
void LogReadyMsgCounts(IMVArray* ready, IMVArray* failed) {
  SKLOG(kLogLevel, kTag, u"uSizeSuccess = [%d], uSizeFail = [%d]", static_cast<int>(ready ? ready->GetCount() : 0),
        static_cast<int>(failed ? failed->GetCount() : 0));
  if (!failed) return;
  SKLOG(kLogLevel, kTag, u"拉帐号信息失败的消息有[%lu]条", failed->GetCount());
  for (DWORD i = 0; i < failed->GetCount(); ++i) {
    UINT64 id = 0;
    failed->GetAt(i, &id);
    SKLOG(kLogLevel, kTag, u"ID%u = [%I64u]", i, id);
  }
}

// Listens for its logic and takes the watchdog's calls; detached when the logic goes.
class CMsgUpdatingLogicBase::Sink final : public com::Object<ISkribMsgPumpEvt, ISkribMsgMgrEvt, IMVTimerCallback> {
 public:
  explicit Sink(CMsgUpdatingLogicBase* owner) : owner_(owner) {}
  // The sink is reference counted and may outlive its logic; with owner_ null, late events do
  // nothing and return S_OK.
  void Detach() { owner_ = nullptr; }

  HRESULT OnRawMsgListUpdate(IMVArray* msgs, IMVArray* failed, IMVData* scene) override {
    if (owner_) owner_->OnRawMsgListUpdate(msgs, failed, scene);
    return S_OK;
  }
  HRESULT OnReadyMsgListUpdate(IMVArray* ready, IMVArray* failed, IMVData* scene) override {
    if (owner_) owner_->OnReadyMsgListUpdate(ready, failed, scene);
    return S_OK;
  }
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  HRESULT OnDeleteMsg(int flag, IMVArray* ids) override {
    if (owner_) owner_->OnDeleteMsg(flag, ids);
    return S_OK;
  }
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }
  HRESULT OnTimer(DWORD id) override {
    if (owner_) owner_->OnWatchdog(id);
    return S_OK;
  }

 private:
  CMsgUpdatingLogicBase* owner_;
};

// C++ initialises members in declared order, so sink_ has to be declared before both
// subscriptions, which are opened on it.
CMsgUpdatingLogicBase::CMsgUpdatingLogicBase()
    : sink_(com::Make<Sink>(this)),
      pump_events_(Listen<ISkribMsgPumpEvt>(sink_.get())),
      msg_events_(Listen<ISkribMsgMgrEvt>(sink_.get())),
      timer_id_(++g_timer_ids) {}

CMsgUpdatingLogicBase::~CMsgUpdatingLogicBase() {
  SKLOG(kLogLevel, kTag, u"进入~CMsgUpdatingLogicBase");
  pump_events_.End();
  msg_events_.End();
  MVTimer::EraseTimerCallback(sink_.get(), timer_id_);
  sink_->Detach();
  ClearUpdateState();
}

// awaiting_pump_ is raised only after the pump has accepted a request and is lowered by
// ClearUpdateState, so pump events outside that span are ignored.
bool CMsgUpdatingLogicBase::Heeds() { return awaiting_pump_ && IsUpdating() && IsMsgRequested(); }

// Returns S_OK when nothing needs the pump, S_FALSE when the pump was asked, and E_FAIL when the
// list is empty or the pump refuses. The caller's list is left empty. With 10 held and 11 and 12
// not, m_ReadyMsgList gets 10, the request gets 11 and 12, and the result is S_FALSE.
HRESULT CMsgUpdatingLogicBase::DoUpdateMsg(TweetNodeList& nodes, int pump_flag, IMVData* scene) {
  if (nodes.empty()) {
    SKLOG(kLogLevel, kTag, u"aList.empty()");
    return E_FAIL;
  }
  // A copy is kept because the loop moves nodes out of the caller's list; MarkUpdatedNodesLoaded
  // later needs all of them.
  m_UpdatingNodeList = nodes;
  // A held message shows at once; its counts, and its root's, are asked again.
  ComPtr<IMVArray> counted = Util::Data::CreateMVArray();
  TweetNodeList rest;
  for (TweetNodePtr& node : nodes) {
    SKLOG(kLogLevel, kNotifyTag, u"%s",
          CMVStringW(u"收到最新消息推送!----CMsgUpdatingLogicBase::DoUpdateMsg  本地缓存检查"));
    ComPtr<IMVData> held = QueryStored(node->ddwTweetID, 1);
    if (held) {
      SKLOG(kLogLevel, kNotifyTag, u"%s",
            CMVStringW(u"收到最新消息推送!----CMsgUpdatingLogicBase::DoUpdateMsg  本地存在缓存"));
    }
    // A stored record with a nonzero status isn't used as it is and goes to the pump like a
    // missing one.
    if (held && held->Value(MsgRecKey::kStatus) == 0) {
      counted->Append(node->ddwTweetID);
      if (IsRebroadcastType(held->Value(MsgRecKey::kType))) counted->Append(held->Value(MsgRecKey::kRootId));
      m_ReadyMsgList.push_back(held);
      continue;
    }
    rest.push_back(std::move(node));
  }
  nodes.clear();
  RefreshHeld(counted.get(), scene);
  // std::unique compares neighbours, so 5, 5, 7 becomes 5, 7; equal ids must stand side by side to
  // be merged.
  rest.erase(std::unique(rest.begin(), rest.end(),
                         [](const TweetNodePtr& a, const TweetNodePtr& b) { return a->ddwTweetID == b->ddwTweetID; }),
             rest.end());
  if (rest.empty()) {
    SKLOG(kLogLevel, kTag, u"aList.empty()2");
    return S_OK;
  }
  ComPtr<IMVArray> request = Util::Data::CreateMVArray();
  for (const TweetNodePtr& node : rest) {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(PumpKey::kTweetId, node->ddwTweetID);
    rec->Set(PumpKey::kSignature, MVBuffer{});
    request->Append(rec);
  }
  SKLOG(kLogLevel, kNotifyTag, u"%s", CMVStringW(u"收到最新消息推送!----CMsgUpdatingLogicBase::DoUpdateMsg"));
  // A refusal is reported by an event from within the call; that event is not ours yet.
  ComPtr<ISkribMsgPump> pump = GetMsgPumpMgr();
  if (!pump || FAILED(pump->UpdateMsg(request.get(), FALSE, pump_flag, scene))) {
    SKLOG(kLogLevel, kTag, u"!CSkribMsgPool::GetInstance()->UpdateMsg(pArrUpdateId)");
    return E_FAIL;
  }
  SKLOG(kLogLevel, kTag, u"return S_FALSE;");
  // Set only after acceptance: until then Heeds is false, and events raised inside UpdateMsg are
  // passed over.
  m_UpdatingIdList = std::move(rest);
  awaiting_pump_ = true;
  return S_FALSE;
}

// A message isn't complete without its origin, so losing an origin loses those waiting for it. If
// 20 refers to 7 and 7 fails, 20 leaves m_UpdatingIdList without entering m_ReadyMsgList. Removing
// an id that isn't listed does nothing, as with an origin fetched only for its referrers. raw
// picks the log text only.
void CMsgUpdatingLogicBase::DropWithReferrers(UINT64 id, bool raw) {
  SKLOG(kLogLevel, kTag,
        raw ? u"RawMsg失败，RemoveIdFromUpdatingList, [%I64u]" : u"ReadyMsg失败，RemoveIdFromUpdatingList, [%I64u]",
        id);
  RemoveIdFromUpdatingList(id);
  auto found = m_OriginMsgMap.find(id);
  if (found == m_OriginMsgMap.end()) return;
  for (UINT64 waiting : found->second) {
    SKLOG(kLogLevel, kTag,
          raw ? u"RawMsg失败，导致转播回复消息失败，RemoveIdFromUpdatingList, [%I64u]"
              : u"ReadyMsg失败，导致转播回复消息失败，RemoveIdFromUpdatingList, [%I64u]",
          waiting);
    RemoveIdFromUpdatingList(waiting);
  }
}

// First stage: works out which origins are needed. A message stays in m_UpdatingIdList even when
// its raw record has come, since only the ready event completes it; at this stage the list can run
// empty only through failures.
void CMsgUpdatingLogicBase::OnRawMsgListUpdate(IMVArray* msgs, IMVArray* failed, IMVData* scene) {
  if (!Heeds()) {
    SKLOG(kLogLevel, kTag, u"!IsUpdating()");
    return;
  }
  for (DWORD i = 0, n = failed ? failed->GetCount() : 0; i < n; ++i) {
    if (ComPtr<IMVData> rec = RecordAt(failed, i)) DropWithReferrers(rec->Value(MsgRecKey::kTweetId), true);
  }
  std::map<UINT64, MVBuffer> fetch;
  ComPtr<IMVArray> held_roots = Util::Data::CreateMVArray();
  for (DWORD i = 0, n = msgs ? msgs->GetCount() : 0; i < n; ++i) {
    ComPtr<IMVData> rec = RecordAt(msgs, i);
    if (!rec) continue;
    const UINT64 id = rec->Value(MsgRecKey::kTweetId);
    // Skips records this update didn't list, so an origin fetched only for a referrer isn't
    // followed to an origin of its own.
    if (!IsInUpdatingList(id)) continue;
    const UINT64 related = RelatedMsgId(rec.get());
    if (!related) continue;
    const bool held = UtilSkrib::Msg::HasThisMsg(related) != 0;
    if (held && IsRebroadcastType(rec->Value(MsgRecKey::kType))) held_roots->Append(related);
    // Keyed by origin: two messages that refer to 7 make one request, with the signature of the
    // later one.
    if (!held) fetch[related] = rec->Value(MsgRecKey::kSignature);
    std::vector<UINT64>& waiting = m_OriginMsgMap[related];
    if (std::find(waiting.begin(), waiting.end(), id) == waiting.end()) waiting.push_back(id);
    SKLOG(kLogLevel, kTag, u"建立映射项, [%I64u] --> [%I64u]", id, related);
  }
  // Asked only after the map is complete: a refusal comes back during the call, and
  // DropWithReferrers finds the waiting messages in m_OriginMsgMap.
  if (!fetch.empty()) {
    if (ComPtr<ISkribMsgPump> pump = GetMsgPumpMgr()) pump->UpdateMsg(PumpRequest(fetch).get(), TRUE, 0, scene);
  }
  RefreshHeld(held_roots.get(), scene);
  // A refused origin fetch fails its referrers in a nested event, which may have ended the update.
  if (Heeds() && m_UpdatingIdList.empty()) {
    SKLOG(kLogLevel, kTag, u"调用NotifyMsgList");
    NotifyMsgList(scene);
  }
}

void CMsgUpdatingLogicBase::TakeReady(UINT64 id, IMVData* record) {
  RemoveIdFromUpdatingList(id);
  m_ReadyMsgList.push_back(ComPtr<IMVData>(record));
}

// A message and its origin may arrive in either order. If 20 refers to 7 and comes first with 7
// not stored, 20 stays listed; when 7 comes, the loop over the referrers finds 20 in storage,
// attaches 7 and takes it. If 7 is already stored, 20 is taken at once.
void CMsgUpdatingLogicBase::OnReadyMsgListUpdate(IMVArray* ready, IMVArray* failed, IMVData* scene) {
  if (!Heeds()) return;
  for (DWORD i = 0, n = failed ? failed->GetCount() : 0; i < n; ++i) {
    UINT64 id = 0;
    if (failed->GetAt(i, &id)) DropWithReferrers(id, false);
  }
  for (DWORD i = 0, n = ready ? ready->GetCount() : 0; i < n; ++i) {
    ComPtr<IMVData> rec = RecordAt(ready, i);
    if (!rec) continue;
    const UINT64 id = rec->Value(MsgRecKey::kTweetId);
    if (IsInUpdatingList(id)) {
      if (const UINT64 related = RelatedMsgId(rec.get())) {
        if (ComPtr<IMVData> origin = QueryStored(related, 0)) {
          rec->Set(PumpKey::kOriginMsg, origin);
          SKLOG(kLogLevel, kTag, u"QueryMsgUnAddRef Success, [%I64u] --> [%I64u]", id, related);
          TakeReady(id, rec.get());
        } else {
          SKLOG(kLogLevel, kTag, u"QueryMsgUnAddRef Fail, [%I64u] --> [%I64u]", id, related);
        }
      } else {
        SKLOG(kLogLevel, kTag, u"无转播回复消息成功，RemoveIdFromUpdatingList, [%I64u]", id);
        TakeReady(id, rec.get());
      }
    }
    // Runs for listed and unlisted ids alike, since an origin may have been fetched only for the
    // messages that refer to it.
    auto referrers = m_OriginMsgMap.find(id);
    if (referrers == m_OriginMsgMap.end()) continue;
    for (UINT64 waiting : referrers->second) {
      // Only once per message, however often its origin arrives.
      if (!IsInUpdatingList(waiting)) continue;
      // If the waiting message isn't stored yet, it stays listed and can be completed when its own
      // record arrives.
      if (ComPtr<IMVData> msg = QueryStored(waiting, 0)) {
        msg->Set(PumpKey::kOriginMsg, rec);
        SKLOG(kLogLevel, kTag, u"QueryMsgUnAddRef Success, [%I64u] --> [%I64u]", waiting, id);
        TakeReady(waiting, msg.get());
      } else {
        SKLOG(kLogLevel, kTag, u"QueryMsgUnAddRef Fail, [%I64u] --> [%I64u]", waiting, id);
      }
    }
  }
  LogReadyMsgCounts(ready, failed);
  SKLOG(kLogLevel, kTag, u"m_UpdatingIdList.size() = [%d]", static_cast<int>(m_UpdatingIdList.size()));
  // One id still outstanding holds back the whole answer; OnWatchdog can end the wait if its
  // record doesn't come.
  if (!m_UpdatingIdList.empty() || !Heeds()) return;
  SKLOG(kLogLevel, u"COUNT_TIME", u" CMsgUpdatingLogicBase::OnRawMsgListUpdate  全部消息内容拉取回来:%lu",
        GetTickCount());
  NotifyMsgList(scene);
}

void CMsgUpdatingLogicBase::OnDeleteMsg(int flag, IMVArray* ids) {
  UINT64 first = 0;
  if (flag != 0 && ids && ids->GetAt(0, &first)) DeleteMsgNotify(first);
}

// Ends an update that is still open when the interval runs out. NotifyMsgList then works with what
// m_ReadyMsgList has so far.
void CMsgUpdatingLogicBase::OnWatchdog(DWORD timer_id) {
  if (timer_id != timer_id_ || !IsUpdating()) return;
  SKLOG(kLogLevel, kTag, u"诡异！状态没重置！");
  NotifyMsgList(nullptr);
}

// The order is that of completion: held messages first, then the pump's as they became ready, not
// the order requested.
ComPtr<IMVArray> CMsgUpdatingLogicBase::FillMsgArray() const {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (const ComPtr<IMVData>& rec : m_ReadyMsgList) out->Append(rec);
  return out;
}

ComPtr<IMVArray> CMsgUpdatingLogicBase::TakeReadyMsgs() {
  ComPtr<IMVArray> msgs = FillMsgArray();
  MarkUpdatedNodesLoaded();
  ClearUpdateState();
  return msgs;
}

void CMsgUpdatingLogicBase::MarkUpdatedNodesLoaded() {
  for (const TweetNodePtr& node : m_UpdatingNodeList) node->eTweetState = ETweetState_Finish;
}

void CMsgUpdatingLogicBase::ClearUpdateState() {
  awaiting_pump_ = false;
  m_UpdatingIdList.clear();
  m_UpdatingNodeList.clear();
  m_OriginMsgMap.clear();
  m_ReadyMsgList.clear();
}

void CMsgUpdatingLogicBase::ResetUpdateTimer() {
  // Erasing first restarts the full kWatchdogMs on each call. The timer repeats until
  // KillUpdateTimer or the destructor erases it.
  MVTimer::EraseTimerCallback(sink_.get(), timer_id_);
  MVTimer::SetInterval(kWatchdogMs, sink_.get(), timer_id_);
}

void CMsgUpdatingLogicBase::KillUpdateTimer() { MVTimer::EraseTimerCallback(sink_.get(), timer_id_); }

void CMsgUpdatingLogicBase::RemoveIdFromUpdatingList(UINT64 id) {
  auto found = std::find_if(m_UpdatingIdList.begin(), m_UpdatingIdList.end(),
                            [id](const TweetNodePtr& n) { return n->ddwTweetID == id; });
  if (found != m_UpdatingIdList.end()) m_UpdatingIdList.erase(found);
}

BOOL CMsgUpdatingLogicBase::IsInUpdatingList(UINT64 id) const {
  return std::any_of(m_UpdatingIdList.begin(), m_UpdatingIdList.end(),
                     [id](const TweetNodePtr& n) { return n->ddwTweetID == id; });
}

void CMsgUpdatingLogicBase::CollectMsgSenderUins(IMVArray* msgs, IMVData* scene) {
  AskForMsgSenders(msgs, scene, false);
}

void CMsgUpdatingLogicBase::PrefetchSenderHeads(IMVArray* msgs, IMVData* scene) { AskForMsgSenders(msgs, scene, true); }

// all gathers everyone whose account data is needed, senders only the authors. For a rebroadcast
// by 100 of a root by 200, all becomes 100, 200 and senders 100; a comment adds its parent's
// sender instead. A uin of 0 is left out, and repeats are kept. A service that can't be had is
// skipped without stopping the others.
void AskForMsgSenders(IMVArray* msgs, IMVData* scene, bool heads) {
  if (!msgs || msgs->GetCount() == 0) return;
  ComPtr<IMVArray> all = Util::Data::CreateMVArray(), senders = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < msgs->GetCount(); ++i) {
    ComPtr<IMVData> rec = RecordAt(msgs, i);
    if (!rec) continue;
    const BYTE type = rec->Value(MsgRecKey::kType);
    if (const DWORD sender = rec->Value(MsgRecKey::kSenderUin)) {
      all->Append(sender);
      senders->Append(sender);
    }
    DWORD other = 0;
    if (IsRebroadcastType(type)) other = rec->Value(MsgRecKey::kRootSenderUin);
    if (type == kTypeComment) other = rec->Value(MsgRecKey::kParentSenderUin);
    if (other) all->Append(other);
  }
  if (ComPtr<IUserRecordService> records = Util::Core::GetService<IUserRecordService>()) {
    records->FetchAccountInfoByIds(all.get(), Util::Data::CreateMVArray().get(), nullptr, nullptr, scene);
  }
  if (heads) {
    if (ComPtr<ISkribCustomHeadMgr> mgr = Util::Core::GetService<ISkribCustomHeadMgr>()) {
      mgr->UpdateListCustomHead(senders.get(), HeadSize::k40, scene);
    }
  }
  if (ComPtr<IUserRelationService> info = Util::Core::GetService<IUserRelationService>()) {
    info->FetchUserInfo(senders.get(), kUserInfoDisplay, 0, scene);
  }
}

// A root is asked for only if it is stored here; the messages themselves are asked for without
// that check.
void CMsgUpdatingLogicBase::RefreshShownCounts(IMVArray* msgs, IMVData* scene) {
  ComPtr<IMVArray> counted = Util::Data::CreateMVArray();
  for (DWORD i = 0, n = msgs ? msgs->GetCount() : 0; i < n; ++i) {
    ComPtr<IMVData> rec = RecordAt(msgs, i);
    if (!rec) continue;
    counted->Append(rec->Value(MsgRecKey::kTweetId));
    if (!IsRebroadcastType(rec->Value(MsgRecKey::kType))) continue;
    const UINT64 root = rec->Value(MsgRecKey::kRootId);
    if (UtilSkrib::Msg::HasThisMsg(root)) counted->Append(root);
  }
  RefreshHeld(counted.get(), scene);
}
