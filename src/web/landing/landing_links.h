#pragma once
// The web pages that both landing frames open through the host.

#include "platform/com/com_ptr.h"
#include "platform/com/types.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/element.h"

namespace landing {

/// The signed user's properties, which the service's page addresses are filled from.
CFmtString SignedProps();
/// Opens the address of string `template_id` filled from `props` in the host's browser
/// window named `target`.
void OpenFilled(const CFmtString& props, const char16_t* template_id, const char16_t* target);

/// The registration page.
void OpenRegistration();
/// The web page of the user behind `uin`, reported as a head click; false (and
/// nothing opened) when the user has no account id known here.
bool OpenGuestPageOf(DWORD uin);
/// The same for the user a head control shows.
bool OpenGuestPageOfHead(ILWElement* head);

}  // namespace landing
