#pragma once
// Puts the host's user data into a host core: the account store, the relation
// lists and count objects and the message counts, each a singleton made by its
// interface id as class id.

#include "platform/services/account_store.h"
#include "zimo/core/host_core.h"
#include "zimo/services/relation_lists.h"

namespace zimo {

struct UserData {
  ComPtr<IHostAccountStore> accounts;
  RelationLists relations;
};

/// The objects live as long as the core's class table holds them.
UserData InstallUserData(CHostCore& core);

}  // namespace zimo
