#pragma once
// Small settings of the signed-in user kept in the host's key store under a main
// key ("Skrib"): switches and numbers by field name. UI thread.

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace Registry::API {

/// Whose settings: the signed-in user's. The second enumeration argument is 0.
enum RegScope : DWORD { kRegScopeUser = 0 };

/// TRUE with *value set when the field is stored; FALSE (and *value untouched) when
/// not, or no user is signed in.
COREKIT_EXPORT BOOL GetRegMainKeyBoolField(LPCWSTR main_key, LPCWSTR field, BOOL* value, DWORD scope, DWORD reserved);
COREKIT_EXPORT BOOL SetRegMainKeyBoolField(LPCWSTR main_key, LPCWSTR field, BOOL value, DWORD scope, DWORD reserved);
COREKIT_EXPORT BOOL GetRegMainKeyDWordField(LPCWSTR main_key, LPCWSTR field, DWORD* value, DWORD scope, DWORD reserved);
COREKIT_EXPORT BOOL SetRegMainKeyDWordField(LPCWSTR main_key, LPCWSTR field, DWORD value, DWORD scope, DWORD reserved);

}  // namespace Registry::API
