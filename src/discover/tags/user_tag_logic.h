#pragma once
// One user's tags: the ids in the server's order (from the several-users cache
// or paged from the tag manager), their contents through the base, and every
// caller that came during a fetch answered together. UI thread only.

#include <vector>

#include "discover/tags/tag_updating_base.h"
#include "net/api/callback_key_list.h"
#include "net/api/cs_callback_sink.h"

class CUserTagUpdateLogic final : public CTagUpdatingLogicBase {
 public:
  explicit CUserTagUpdateLogic(DWORD uin);
  ~CUserTagUpdateLogic() override;

  /// S_OK with the list now, S_FALSE when the callback hears later, E_INVALIDARG
  /// for a null list, E_FAIL when the tag manager refused.
  HRESULT GetUserTag(IMVArray** list, ISkribReplyCallback* callback);
  /// The ids again from the start: S_FALSE, or E_FAIL when refused.
  HRESULT GetUserNewestTag(ISkribReplyCallback* callback);
  /// The signed-in user's own changes.
  void AddTagId(UINT64 tag_id);
  void RemoveTagId(UINT64 tag_id);

 private:
  void NotifyResult() override;
  BOOL IsUpdating() override;
  HRESULT UpdateTagId(WORD from_index);
  HRESULT OnCallbackUpdateId(LONG result, UINT_PTR cookie, IMVData* data);
  void Wait(ISkribReplyCallback* callback);

  DWORD uin_;
  BOOL updating_ = FALSE;
  BOOL ids_ready_ = FALSE;  // an answer was given: the list counts as complete
  std::vector<UINT64> ids_;
  CCallbackKeyList waiters_;
  CCallbackSinkHolder<CallbackKeySink<CUserTagUpdateLogic>> id_callback_{this};
};
