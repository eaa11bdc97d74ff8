#pragma once
// The host's counts per message, taken from the records that the plug-in stores.

#include "platform/com/com_ptr.h"
#include "platform/services/msg_count_store.h"

namespace zimo {

ComPtr<IMsgCountStore> MakeMsgCountStore();

}  // namespace zimo
