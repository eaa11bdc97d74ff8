#pragma once
// The one list object of every list id met in the run, and the attribute requests
// that fill them. A member of the named-list manager; UI thread only.

#include <map>

#include "social/api/lists/list.h"
#include "social/lists/list_sender.h"

namespace Lists {

class CListInfoCache final : private CListSender {
 public:
  /// TRUE with the object (when `out` is given) when cached or just made.
  BOOL GetList(UINT64 list_id, BOOL create, ISkribList** out);
  BOOL HasList(UINT64 list_id) const { return lists_.count(list_id) != 0; }
  /// TRUE when the request went out; the sink hears (result, record) once.
  BOOL QueryListInfo(IMVArray* list_ids, DWORD attributes, ISkribReplyCallback* sink);

 private:
  void OnListReply(WORD sub, IMVData* reply, IMVData* request) override;
  void OnListTimeOut(WORD sub, IMVData* request) override;

  std::map<UINT64, ComPtr<ISkribList>> lists_;
};

}  // namespace Lists
