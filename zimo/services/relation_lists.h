#pragma once
// The signed-in user's relations as the host keeps them for the run: the idols,
// fans and block list, and the count objects of fans, idols and published
// messages. The login data fills them at sign-in; the plug-in keeps them up.

#include "platform/com/com_ptr.h"
#include "platform/services/block_list.h"
#include "platform/services/fans_count_store.h"
#include "platform/services/fans_list.h"
#include "platform/services/idol_count_store.h"
#include "platform/services/idol_list.h"
#include "platform/services/user_count_store.h"

namespace zimo {

struct RelationLists {
  ComPtr<IIdolList> idols;
  ComPtr<IFansList> fans;
  ComPtr<IBlockList> blocks;
  ComPtr<IFansCountStore> fan_counts;
  ComPtr<IIdolCountStore> idol_counts;
  ComPtr<ISkribUserCountStore> publish_counts;
};

RelationLists MakeRelationLists();

}  // namespace zimo
