#pragma once
// The host's channel tab row (platform/services/channel_tab_ctrl.h).

#include "platform/com/guid.h"

namespace zimo {

HRESULT CreateChannelTabCtrl(REFIID iid, void** out);

}  // namespace zimo
