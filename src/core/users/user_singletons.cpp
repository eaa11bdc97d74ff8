#include "core/users/api/user_singletons.h"

#include "core/api/singleton.h"

namespace {

template <class I>
BOOL GetAs(I** out) {
  return out && SKCommon::API::GetSingletonObj(I::kIid, I::kIid, reinterpret_cast<void**>(out)) ? TRUE : FALSE;
}

}  // namespace

BOOL GetSingletonA71111E9(IHostAccountStore** out) { return GetAs(out); }
BOOL GetIdolListSingleton(IIdolList** out) { return GetAs(out); }
BOOL GetFansListSingleton(IFansList** out) { return GetAs(out); }
BOOL GetBlockListSingleton(IBlockList** out) { return GetAs(out); }
BOOL GetFansCountObj(IFansCountStore** out) { return GetAs(out); }
BOOL GetIdolCountObj(IIdolCountStore** out) { return GetAs(out); }
BOOL GetPublishCountObj(ISkribUserCountStore** out) { return GetAs(out); }
