#pragma once
// The signed-in user and contacts' presence, as the host reports them. The host
// sets the own uin when it signs in and each status as it learns it; a uin it has
// said nothing of is offline.

#include "platform/com/types.h"

namespace Util::Contact {

inline constexpr DWORD kStatusOnline = 10;
inline constexpr DWORD kStatusOffline = 20;

/// The signed-in user's uin; 0 before the host has signed in.
DWORD GetSelfUin();
/// The presence of `uin`: kStatusOnline, kStatusOffline or another value the host gives.
DWORD GetStatus(DWORD uin);
BOOL IsOnline(DWORD uin);

/// The host's side: the signed-in user (0 when it signs out).
void SetSelfUin(DWORD uin);
void SetStatus(DWORD uin, DWORD status);

}  // namespace Util::Contact
