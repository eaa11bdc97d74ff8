#pragma once
// The host's records of its contacts by kind (platform/services/host_buddy_info.h).

#include <memory>
#include "platform/com/com_ptr.h"

#include "platform/services/account_store.h"
#include "zimo/core/buddy_file.h"

namespace zimo {

class CHostCore;

void InstallBuddyInfoService(CHostCore& core, ComPtr<IHostAccountStore> accounts, std::shared_ptr<BuddyFile> file);

}  // namespace zimo
