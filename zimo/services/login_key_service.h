#pragma once
// The keys of the signed-in session, held in memory only and never logged. The
// web-login key starts as a fresh random text; the server's keys made at sign-in
// (the signature and the web-login key) replace it once they arrive.

#include "platform/com/com_ptr.h"
#include "platform/services/login_key_service.h"

namespace zimo {

ComPtr<IMVLoginKeyService> MakeLoginKeyService();

/// Replaces the key `name` of a service made by MakeLoginKeyService.
void SetLoginKey(IMVLoginKeyService* service, std::u16string_view name, MVBuffer key);

}  // namespace zimo
