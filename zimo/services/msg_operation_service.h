#pragma once
// The host's operations on microblog messages for its own windows: collecting a
// message, dropping it from the collection and deleting a private message, each
// sent to the servers on the host's own command channel.

#include "platform/com/com_ptr.h"
#include "platform/services/msg_operation_service.h"

namespace zimo {

class CHostCore;

void InstallMsgOperationService(CHostCore& core);

}  // namespace zimo
