#pragma once
// The signed-in user's own lists of the host: friends put on the black list, and
// contacts whose messages the user prevents. The host fills them at sign-in.

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace Util::Contact {

COREKIT_EXPORT BOOL IsInBlackList(DWORD uin);
COREKIT_EXPORT BOOL IsPrevented(DWORD uin);

/// The host's side.
COREKIT_EXPORT void SetInBlackList(DWORD uin, BOOL on);
COREKIT_EXPORT void SetPrevented(DWORD uin, BOOL on);
COREKIT_EXPORT void ForgetContactLists();

}  // namespace Util::Contact
