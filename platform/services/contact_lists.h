#pragma once
// The signed-in user's own lists of the host: friends put on the black list, and
// contacts whose messages the user prevents. The host fills them at sign-in.

#include "platform/com/types.h"

namespace Util::Contact {

BOOL IsInBlackList(DWORD uin);
BOOL IsPrevented(DWORD uin);

/// The host's side.
void SetInBlackList(DWORD uin, BOOL on);
void SetPrevented(DWORD uin, BOOL on);
void ForgetContactLists();

}  // namespace Util::Contact
