#pragma once
// The host's user objects, each a singleton whose class id is its interface id.
// Each accessor is TRUE with a reference in *out, FALSE (and *out untouched)
// without the host.

#include "platform/services/account_store.h"
#include "platform/services/block_list.h"
#include "platform/services/fans_count_store.h"
#include "platform/services/fans_list.h"
#include "platform/services/idol_count_store.h"
#include "platform/services/idol_list.h"
#include "platform/services/user_count_store.h"

BOOL GetSingletonA71111E9(IHostAccountStore** out);
BOOL GetIdolListSingleton(IIdolList** out);
BOOL GetFansListSingleton(IFansList** out);
BOOL GetBlockListSingleton(IBlockList** out);
BOOL GetFansCountObj(IFansCountStore** out);
BOOL GetIdolCountObj(IIdolCountStore** out);
BOOL GetPublishCountObj(ISkribUserCountStore** out);

/// One of the above as a smart pointer, empty without the host: UserObject(&GetIdolListSingleton).
template <class I>
ComPtr<I> UserObject(BOOL (*get)(I**)) {
  ComPtr<I> object;
  get(object.Put());
  return object;
}
