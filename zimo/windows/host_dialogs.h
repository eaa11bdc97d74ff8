#pragma once
// The host's objects that need windows: its dialogs, then every class of the GUI
// framework. The host core asks here for classes that are not its own.

#include "platform/com/guid.h"

namespace zimo {

HRESULT CreateWindowObject(REFCLSID clsid, REFIID iid, void** out);

}  // namespace zimo
