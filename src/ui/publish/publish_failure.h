#pragma once
// The texts of the windows that publish a message of their own (broadcast and
// rebroadcast), where the base's texts speak of sending.

#include <string>

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

namespace publish {

/// The string-bundle id of the failure text for a failed send of `kind`.
const char16_t* PublishFailureText(BYTE kind, IMVData* reply);
/// The string-bundle id of the failure text for the server's "cResult" of a publish.
const char16_t* PublishResultText(BYTE result);
/// The send button's tooltip for a send mode.
std::u16string PublishSendTip(DWORD mode);
/// The send-mode menu's items, which speak of publishing: Enter, then Ctrl+Enter (new BSTRs);
/// E_INVALIDARG without either.
HRESULT PublishSendModeTexts(BSTR* enter, BSTR* ctrl_enter);

}  // namespace publish
