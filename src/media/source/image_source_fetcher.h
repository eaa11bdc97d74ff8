#pragma once
// Makes sure the message records of a page of ids are in the store: the held ones
// at once, the others through the message pump. Each fetched record gets a store
// reference for the viewer. UI thread only.

#include "net/api/callback_key_table.h"
#include "timeline/api/msg_updating_logic_base.h"

inline constexpr Key<ComPtr<IMVArray>> kFetchedMsgList{u"arrMsgList"};

class CSKImageSourceFetcher final : public CMsgUpdatingLogicBase {
 public:
  /// 0 with {"arrMsgList"} in *out when every record is held; 1 when a fetch is under
  /// way (`key` is answered with -2 and {"arrMsgList"}, or -3); E_FAIL for no ids.
  HRESULT FetchMsgs(IMVArray* ids_and_times, IMVCallbackKey* key, IMVData** out);
  /// Forgets the nodes and what the base holds.
  void Reset();

  void NotifyMsgList(IMVData* scene) override;
  BOOL IsUpdating() override { return busy_; }
  void DeleteMsgNotify(UINT64) override {}

 private:
  ComPtr<IMVArray> TakeFetched();

  BOOL busy_ = FALSE;
  TweetNodePtr nodes_;
  CCallbackKeyTable waiting_;
  DWORD cookie_ = 0;
};
