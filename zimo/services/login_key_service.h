#pragma once
// The keys of the signed-in session. The stand-in has one, the web-login key: a
// fresh random text for every run, held in memory only.

#include "platform/com/com_ptr.h"
#include "platform/services/login_key_service.h"

namespace zimo {

ComPtr<IMVLoginKeyService> MakeLoginKeyService();

}  // namespace zimo
