#pragma once
// The host's account store: user records by uin and kind, kept for the run. The
// user-record service fills it from the server; the plug-in saves into it too.

#include "platform/com/com_ptr.h"
#include "platform/services/account_store.h"

namespace zimo {

ComPtr<IHostAccountStore> MakeAccountStore();

}  // namespace zimo
