#pragma once
// The records of a list of ids the caller already has: those the store holds at
// once, the rest through the pump, each taking one store reference. One request
// at a time; the caller's key is answered once with (-2, cookie,
// {"arrMsgList"}). A plain object of its owner; UI thread only.

#include "net/api/callback_key_table.h"
#include "timeline/api/msg_updating_logic_base.h"

class SKRIB_EXPORT CMsgListUpdatingLogic final : public CMsgUpdatingLogicBase {
 public:
  CMsgListUpdatingLogic() = default;
  ~CMsgListUpdatingLogic() override;

  /// `ids`: records of "ddwTweetID" and "dwTime" (one without both is skipped).
  /// S_OK with *result when every record was held, or without one when no id was
  /// usable; S_FALSE when `key` gets the answer later; E_FAIL while busy, for an
  /// empty array, or when the pump refused (the key then hears what was held).
  HRESULT UpdateMsgList(IMVArray* ids, IMVCallbackKey* key, IMVData** result, IMVData* scene);

  void NotifyMsgList(IMVData* scene) override { FinishMsgList(TRUE, scene); }
  BOOL IsUpdating() override { return updating_; }
  void DeleteMsgNotify(UINT64) override {}

 private:
  void AddMsgId(IMVData* rec);
  HRESULT FetchMsgList(IMVData** result, IMVData* scene);
  void FinishMsgList(BOOL success, IMVData* scene);
  ComPtr<IMVData> TakeResult();

  BOOL updating_ = FALSE;
  TweetNodeList ids_;  // in the order given, repeats kept
  CCallbackKeyTable keys_;
  DWORD cookie_ = 0;
};
