#pragma once
// The host's user-record service: fetches accounts and profiles from the server
// over the host's own command and keeps them in the account store and the
// relation lists. It also fetches the sign-in snapshot of the user's relations.

#include <functional>
#include <memory>

#include "platform/services/user_record_service.h"
#include "zimo/core/host_core.h"
#include "zimo/services/user_data_install.h"

namespace zimo {

class ProfileDb;

/// Looks the command channel up through `core` for each request; the own account's
/// record goes into `contacts` as well (see contact_cache.h).
ComPtr<IUserRecordService> MakeUserRecordService(CHostCore* core, UserData data, std::shared_ptr<ProfileDb> contacts);

/// Asks the server for the signed-in user's relations, counts, buddies and their
/// contact flags, and fills the host's lists and contacts with the answer; the
/// flags are kept in `contacts` (see contact_cache.h) for a start without the
/// server. `answered` runs once when the request ends, with or without a reply.
/// False when the request could not be sent.
bool FetchLoginData(CHostCore* core, const UserData& data, std::shared_ptr<ProfileDb> contacts,
                    std::function<void()> answered = {});

}  // namespace zimo
