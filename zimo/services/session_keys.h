#pragma once
// The keys of the signed-in session, asked of the server at sign-in (the host's
// own command, sub-command 8) and handed to the login-key service.

#include <functional>

#include "platform/services/login_key_service.h"
#include "zimo/core/host_core.h"

namespace zimo {

/// `answered` runs once when the request ends, with or without the keys. False
/// when the request could not be sent.
bool FetchSessionKeys(CHostCore* core, ComPtr<IMVLoginKeyService> keys, std::function<void()> answered = {});

}  // namespace zimo
