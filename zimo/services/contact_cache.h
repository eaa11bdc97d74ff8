#pragma once
// The contacts' flag words as the last sign-in gave them, among them whether the
// account has the microblog. The host keeps them in the profile, so that a start
// without the server knows what the account has until a sign-in answers again.

#include "platform/corekit/mv_data.h"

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

}  // namespace zimo
