#pragma once
// The makers of a list's own objects, for the list info cache and the list object.

#include "social/api/lists/list_mgr.h"

namespace Lists {

/// A list object whose id is set; null when none can be made.
ComPtr<ISkribList> MakeList(UINT64 list_id);
/// The arrays of one list, initialised with its id.
ComPtr<ISkribListArray> MakeMemberArray(UINT64 list_id);
ComPtr<ISkribListArray> MakeFollowerArray(UINT64 list_id);
ComPtr<ISkribListMsgArray> MakeMsgArray(UINT64 list_id);

/// The manager's list object of `list_id`, made when `create`; null when missing.
ComPtr<ISkribList> FindList(UINT64 list_id, BOOL create);
/// Applies `record` to the list object's attributes.
void SetListInfo(ISkribList* list, IMVData* record);

}  // namespace Lists

namespace Lists {

enum class CollectionKind { kCreated, kFollowed, kMemberOf, kMall };

/// A new, not yet initialised collection of `kind`.
ComPtr<ISkribListArray> MakeCollection(CollectionKind kind);

}  // namespace Lists
