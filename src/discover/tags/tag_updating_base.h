#pragma once
// What the two tag logics share: fetch the contents of tag ids that the registry
// lacks through the pump, wait until each has come back or been reported lost,
// then let the derived class answer its callers; and turn tag ids into the tag
// records that may be shown. UI thread only.

#include <vector>

#include "core/api/events.h"
#include "platform/corekit/mv_data.h"

class CTagUpdatingLogicBase {
 public:
  CTagUpdatingLogicBase();
  CTagUpdatingLogicBase(const CTagUpdatingLogicBase&) = delete;
  CTagUpdatingLogicBase& operator=(const CTagUpdatingLogicBase&) = delete;
  virtual ~CTagUpdatingLogicBase();

  /// Every reply of the pump, also to requests of other objects.
  HRESULT OnTagContentListUpdate(IMVArray* contents, IMVArray* lost);

 protected:
  /// Answer the waiting callers.
  virtual void NotifyResult() = 0;
  virtual BOOL IsUpdating() = 0;

  /// S_OK: every content is known and the answer can be built now. S_FALSE: a
  /// fetch started and NotifyResult follows. E_FAIL: the pump refused.
  HRESULT DoUpdate(std::vector<UINT64> ids);
  /// A new array of the showable records of `ids`, in their order ("cStatus" 0
  /// and a text); ids without a known record are left out.
  static void BuildTagList(const std::vector<UINT64>& ids, IMVArray** list);
  void ClearUpdatingIds() { updating_ids_.clear(); }

 private:
  std::vector<UINT64> updating_ids_;  // still waited for; an id may come twice
  ComPtr<IUnknown> sink_;
  Subscription listening_;
};
