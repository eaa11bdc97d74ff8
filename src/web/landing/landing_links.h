#pragma once
// The web pages that both landing frames open through the host.

#include "platform/com/types.h"

namespace landing {

/// The registration page.
void OpenRegistration();
/// The web page of the user behind `uin`, reported as a head click; false (and
/// nothing opened) when the user has no account id known here.
bool OpenGuestPageOf(DWORD uin);

}  // namespace landing
