#pragma once
// The host's chat settings (IHostChatSettings), kept with the host's options.

#include "platform/com/com_ptr.h"
#include "platform/services/chat_settings.h"
#include "platform/services/host_value_service.h"

namespace zimo {

ComPtr<IHostChatSettings> MakeChatSettings(ComPtr<IHostValueService> options);

}  // namespace zimo
