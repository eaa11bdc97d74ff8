#pragma once
// The base of every message logic: given id nodes, it takes the records the
// message store holds, has the pump fetch the others, follows the pump's events
// until each id is delivered or failed, attaches the origin message of
// rebroadcasts, comments and replies, and then calls NotifyMsgList. A watchdog
// ends an update whose events never come. UI thread only.
//
// A derived logic refuses a request while IsUpdating, calls ClearUpdateState, then
// DoUpdateMsg: on S_OK it hands out TakeReadyMsgs at once; on S_FALSE it arms the
// watchdog (ResetUpdateTimer) and ends in NotifyMsgList with KillUpdateTimer and
// TakeReadyMsgs.

#include <map>
#include <vector>

#include "core/api/events.h"
#include "timeline/api/tweet_node.h"

class SKRIB_EXPORT CMsgUpdatingLogicBase {
 public:
  /// How long an update may wait for the pump.
  static constexpr DWORD kWatchdogMs = 40000;

  CMsgUpdatingLogicBase();
  CMsgUpdatingLogicBase(const CMsgUpdatingLogicBase&) = delete;
  CMsgUpdatingLogicBase& operator=(const CMsgUpdatingLogicBase&) = delete;
  virtual ~CMsgUpdatingLogicBase();

  /// The update is over; `scene` is null after the watchdog or an error.
  virtual void NotifyMsgList(IMVData* scene) = 0;
  virtual BOOL IsUpdating() = 0;
  virtual void DeleteMsgNotify(UINT64 id) = 0;
  /// The running update's content request has gone to the pump.
  virtual BOOL IsMsgRequested() { return TRUE; }

  // The pump's and the message manager's events, as the listeners pass them on.
  void OnRawMsgListUpdate(IMVArray* msgs, IMVArray* failed, IMVData* scene);
  void OnReadyMsgListUpdate(IMVArray* ready, IMVArray* failed, IMVData* scene);
  void OnDeleteMsg(int flag, IMVArray* ids);
  void OnWatchdog(DWORD timer_id);

 protected:
  /// S_OK: every record was held (they are in the ready list); S_FALSE: the rest went
  /// to the pump; E_FAIL: nothing to do or the pump refused. `nodes` is consumed.
  HRESULT DoUpdateMsg(TweetNodeList& nodes, int pump_flag, IMVData* scene);
  /// A new array of the ready records, in the order they became ready.
  ComPtr<IMVArray> FillMsgArray() const;
  /// FillMsgArray at the end of an update: its nodes count as loaded and the update
  /// state is cleared.
  ComPtr<IMVArray> TakeReadyMsgs();
  void MarkUpdatedNodesLoaded();
  void ClearUpdateState();
  void ResetUpdateTimer();
  void KillUpdateTimer();
  void RemoveIdFromUpdatingList(UINT64 id);
  BOOL IsInUpdatingList(UINT64 id) const;
  /// Asks the host for the accounts and profiles of the messages' senders, for display;
  /// PrefetchSenderHeads also has their heads brought up to date.
  void PrefetchSenderHeads(IMVArray* msgs, IMVData* scene);
  void CollectMsgSenderUins(IMVArray* msgs, IMVData* scene);
  /// Has the host refresh the array's messages and the held roots of its rebroadcasts, so that the rows showing them
  /// follow the server's counts (rebroadcasts, comments, praise) and a quote follows its message's deletion.
  void RefreshShownCounts(IMVArray* msgs, IMVData* scene);

  TweetNodeList m_UpdatingIdList;                        // awaited from the pump
  TweetNodeList m_UpdatingNodeList;                      // the whole update
  std::map<UINT64, std::vector<UINT64>> m_OriginMsgMap;  // origin id -> awaited ids that refer to it
  std::vector<ComPtr<IMVData>> m_ReadyMsgList;

 private:
  class Sink;
  /// Pump events count only from a request of our own to the end of its update.
  bool Heeds();
  void TakeReady(UINT64 id, IMVData* record);
  void DropWithReferrers(UINT64 id, bool raw);

  ComPtr<Sink> sink_;
  Subscription pump_events_, msg_events_;
  DWORD timer_id_ = 0;
  bool awaiting_pump_ = false;
};

/// Types that carry their root as the related message (data/api/msg_keys.h RelatedMsgId).
SKRIB_EXPORT bool IsRebroadcastType(BYTE type);
/// Logs the sizes of a ready event's two arrays and the ids whose senders' accounts failed.
void LogReadyMsgCounts(IMVArray* ready, IMVArray* failed);
/// Has the host fetch the accounts of the messages' senders and of their roots' or
/// parents' senders, and the senders' profiles and, with `heads`, their heads.
void AskForMsgSenders(IMVArray* msgs, IMVData* scene, bool heads);
