#pragma once
// What the message manager tells the whole plug-in about messages: published,
// deleted, collected, counts changed. Listeners are collected at each firing, in registration
// order; results are ignored.

#include <set>

#include "platform/corekit/mv_data.h"

struct ISkribMsgMgrEvt : IUnknown {
  static constexpr GUID kIid = "59BB211B-EC6B-474D-A17A-0E3EAB85BF41"_guid;

  /// A publish was answered: the new message's id and time, and the record sent.
  virtual HRESULT OnPublishMsg(UINT64 id, DWORD time, IMVData* sent) = 0;
  /// Messages (UINT64 ids) are gone. `flag` 1: the user deleted them; 0: a timeline dropped them, or the host's
  /// refresh found them deleted by their author or removed.
  virtual HRESULT OnDeleteMsg(int flag, IMVArray* ids) = 0;
  virtual HRESULT OnCollectMsg(IMVArray* ids) = 0;
  virtual HRESULT OnRemoveCollectedMsg(IMVArray* ids) = 0;
  /// The counts of these messages changed: the host fetched them again. The set
  /// lives for the call only.
  virtual HRESULT OnUpdateMsgs(const std::set<UINT64>& ids) = 0;
  virtual HRESULT OnGetTweetIdXForUsers(WORD per_user, DWORD msg_type, IMVArray* new_ids) = 0;

 protected:
  ~ISkribMsgMgrEvt() = default;
};
