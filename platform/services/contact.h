#pragma once
// The signed-in user and contacts' presence, as the host reports them. The host
// sets the own uin when it signs in and each status as it learns it; a uin it has
// said nothing of is offline.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace Util::Contact {

inline constexpr DWORD kStatusOnline = 10;
inline constexpr DWORD kStatusOffline = 20;

/// The signed-in user's uin; 0 before the host has signed in.
COREKIT_EXPORT DWORD GetSelfUin();
/// The presence of `uin`: kStatusOnline, kStatusOffline or another value the host gives.
COREKIT_EXPORT DWORD GetStatus(DWORD uin);
COREKIT_EXPORT BOOL IsOnline(DWORD uin);

/// The host's side: the signed-in user (0 when it signs out).
COREKIT_EXPORT void SetSelfUin(DWORD uin);
COREKIT_EXPORT void SetStatus(DWORD uin, DWORD status);

/// Relation types of GetRTypeByUin.
inline constexpr DWORD kRelationNone = 0;
inline constexpr DWORD kRelationBuddy = 1;

/// How `uin` stands in the signed-in user's contact list; kRelationNone for a stranger.
COREKIT_EXPORT DWORD GetRTypeByUin(DWORD uin);
COREKIT_EXPORT BOOL IsBuddy(DWORD uin);
/// Every uin that stands as `type`, ascending.
COREKIT_EXPORT std::vector<DWORD> UinsOfRType(DWORD type);
/// Bit `bit` (0 to 63) of the user's mask word `type`, as the host learnt it at
/// sign-in. E_FAIL (and *value untouched) when the host knows no such word for the
/// user; E_INVALIDARG for a bit past 63 or a null value.
COREKIT_EXPORT HRESULT IsMaskFlagValid(DWORD uin, DWORD type, DWORD bit, int* value);
/// The host's mask words that carry its own services: the value-added services a
/// contact has, one bit each, and the users of its live-video service (bit 0).
inline constexpr DWORD kValueAddedMaskType = 4;
inline constexpr DWORD kLiveServiceMaskType = 5;
/// Whether the contact has the host's value-added service `flag` (0 to 63); FALSE
/// when the host knows none of his.
COREKIT_EXPORT BOOL IsVASFlagValid(DWORD uin, DWORD flag);
/// Whether the contact is a user of the host's live-video service.
COREKIT_EXPORT BOOL IsLiveServiceUser(DWORD uin);

/// The name the host shows for `uin` (a contact's own or the one the user gave him);
/// the uin's digits when the host knows none.
COREKIT_EXPORT std::u16string GetPublicName(DWORD uin);

/// The host's side: what it learnt at sign-in. ForgetContacts drops all of it.
COREKIT_EXPORT void SetRType(DWORD uin, DWORD type);
COREKIT_EXPORT void SetMaskWord(DWORD uin, DWORD type, uint64_t word);
COREKIT_EXPORT void SetPublicName(DWORD uin, std::u16string name);
COREKIT_EXPORT void ForgetContacts();

}  // namespace Util::Contact
