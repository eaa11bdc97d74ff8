#pragma once
// The contacts' flag words as the last sign-in gave them, among them whether the
// account has the microblog, and the buddies it named. The host keeps them in the
// profile, so that a start without the server (or before the sign-in answers) knows
// what the account has until a sign-in answers again.

#include "platform/corekit/mv_data.h"
#include "platform/services/account_store.h"

namespace zimo {

class ProfileDb;

/// The table that keeps them; part of the settings database.
inline constexpr char kContactCacheSchema[] =
    "CREATE TABLE IF NOT EXISTS contact_cache(id INTEGER PRIMARY KEY, data BLOB NOT NULL);";

/// Gives the host's contacts the flag words of a sign-in reply.
void ApplyMaskWords(IMVData* reply);
/// Keeps the flag words of a successful sign-in reply in place of the last ones.
void KeepMaskWords(ProfileDb& db, IMVData* reply);
/// Gives the host's contacts the flag words that the last sign-in kept; nothing when none were kept.
void RestoreMaskWords(ProfileDb& db);
/// Keeps the buddies a successful sign-in reply names in place of the last ones.
void KeepBuddies(ProfileDb& db, IMVData* reply);
/// Makes the buddies that the last sign-in kept the host's buddies; nothing when none were kept.
void RestoreBuddies(ProfileDb& db);
/// Keeps the own account's record (its nick) as the server last gave it, in place of the last one.
void KeepOwnRecord(ProfileDb& db, IMVData* record);
/// Puts the kept own account's record of `uin` into `accounts`; nothing when none was kept for it.
void RestoreOwnRecord(ProfileDb& db, DWORD uin, IHostAccountStore* accounts);

}  // namespace zimo
