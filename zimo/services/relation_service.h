#pragma once
// The host's relation service (platform/services/relation_service.h) over its own
// command, keeping the relation lists, the counts and the block-count setting.

#include "platform/services/relation_service.h"
#include "zimo/core/host_core.h"
#include "zimo/services/user_data_install.h"

namespace zimo {

ComPtr<IUserRelationService> MakeRelationService(CHostCore* core, UserData data);

}  // namespace zimo
