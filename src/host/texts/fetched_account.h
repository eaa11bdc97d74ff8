#pragma once
// A user's account record for the openers of his pages: the one the host holds,
// else the one the host fetches from the server, so that a page is never opened
// on a guess. UI thread only.

#include <functional>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/element.h"

namespace SkribNewest {

enum class AccountOutcome {
  kHeld,    // the record, held or fetched
  kNone,    // the server answered and knows no account of the user
  kFailed,  // nothing could be asked, or the server refused or did not answer
};

/// Calls `then` once with the outcome and, for kHeld, the record: at once when the
/// host holds it, else when the host's request is answered (also at once when it
/// cannot be sent).
void WithAccountOf(DWORD uin, const std::function<void(AccountOutcome, IMVData* account)>& then);

/// Tells on `clicked` that the page of a user could not be opened; nothing when it
/// is null or no longer shows.
void ShowUserPageFailTip(ILWElement* clicked);

}  // namespace SkribNewest
