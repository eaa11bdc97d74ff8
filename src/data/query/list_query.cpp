#include "core/api/core.h"
#include "data/api/account_query.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_mgr.h"

namespace {

using Collection = HRESULT (ISkribListMgr::*)(DWORD, ISkribListArray**);

int OwnCollectionHas(Collection collection, UINT64 list_id) {
  ComPtr<ISkribListMgr> lists = Util::Core::GetService<ISkribListMgr>();
  if (!lists) return FALSE;
  ComPtr<ISkribListArray> array;
  if (FAILED(((*lists).*collection)(Util::Contact::GetSelfUin(), array.Put())) || !array) return FALSE;
  return array->Contains(list_id) == S_OK;
}

}  // namespace

namespace UtilSkrib::List {

int IsSelfCreatedList(UINT64 list_id) { return OwnCollectionHas(&ISkribListMgr::GetCreateListArray, list_id); }
int IsSelfFollowedList(UINT64 list_id) { return OwnCollectionHas(&ISkribListMgr::GetFollowListArray, list_id); }
int IsSelfInList(UINT64 list_id) { return OwnCollectionHas(&ISkribListMgr::GetInListArray, list_id); }

}  // namespace UtilSkrib::List
