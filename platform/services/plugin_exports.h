#pragma once
// The four C entry points that a plug-in library exports; the host finds them with
// dlsym. The library defines them; hosts that link it statically call them directly.

#include "platform/com/guid.h"

extern "C" {

/// The class object of `clsid` (an IClassFactory); CLASS_E_CLASSNOTAVAILABLE for a
/// class the library does not make.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
/// S_OK when no object of the library lives any more, S_FALSE otherwise.
HRESULT DllCanUnloadNow();
/// Writes the library's classes to the key store; the first failure is returned.
HRESULT DllRegisterServer();
/// Removes what DllRegisterServer wrote.
HRESULT DllUnregisterServer();
}

using DllGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
