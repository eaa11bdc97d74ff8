#pragma once
// The host's key store: a tree of keys, each with a default value and named
// values, that class registration writes. Key names ignore ASCII case and are
// separated by backslashes. Safe from any thread.

#include <string>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

struct HKEY__;
using HKEY = HKEY__*;

/// The root of class registrations.
inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(UINT_PTR{0x80000000});
/// The root of per-user values.
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(UINT_PTR{0x80000001});

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;

inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_DWORD = 4;

/// Opens `subkey` of `parent`, creating the missing keys on the way. An empty
/// subkey opens `parent` again. The caller closes the handle.
COREKIT_EXPORT LONG RegCreateKeyW(HKEY parent, LPCWSTR subkey, HKEY* out);
/// Opens an existing key; ERROR_FILE_NOT_FOUND when it is missing.
COREKIT_EXPORT LONG RegOpenKeyW(HKEY parent, LPCWSTR subkey, HKEY* out);
COREKIT_EXPORT LONG RegCloseKey(HKEY key);
/// Sets a string value; a null or empty name is the key's default value.
COREKIT_EXPORT LONG RegSetStringW(HKEY key, LPCWSTR name, LPCWSTR value);
COREKIT_EXPORT LONG RegSetDWordW(HKEY key, LPCWSTR name, DWORD value);
/// ERROR_FILE_NOT_FOUND when absent or of the other type; *out untouched then.
COREKIT_EXPORT LONG RegQueryStringW(HKEY key, LPCWSTR name, std::u16string* out);
LONG RegQueryDWordW(HKEY key, LPCWSTR name, DWORD* out);
/// The type of a value (REG_SZ or REG_DWORD); ERROR_FILE_NOT_FOUND when absent.
LONG RegQueryTypeW(HKEY key, LPCWSTR name, DWORD* type);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
/// Removes `subkey` with everything below it; ERROR_FILE_NOT_FOUND when missing.
/// Handles opened on removed keys fail with ERROR_INVALID_HANDLE afterwards.
COREKIT_EXPORT LONG RegDeleteTreeW(HKEY parent, LPCWSTR subkey);
/// The name of subkey `index`, in name order; ERROR_NO_MORE_ITEMS past the end.
COREKIT_EXPORT LONG RegEnumKeyW(HKEY key, DWORD index, std::u16string* name);
/// The name of value `index` (the default value is ""), in name order.
COREKIT_EXPORT LONG RegEnumValueW(HKEY key, DWORD index, std::u16string* name);

namespace KeyStore {

/// Keeps the whole store in `path` from now on: loads it when present, else starts
/// empty (a damaged file is set aside as `path`.damaged, then .damaged2 ..., and
/// the store starts empty too). An empty path keeps what is held, in memory only. False when the
/// file was damaged.
COREKIT_EXPORT bool UseFile(const std::u16string& path);
/// Replaces the file atomically when something changed since the last write.
COREKIT_EXPORT void Flush();
/// Forgets every key (tests).
COREKIT_EXPORT void Reset();

}  // namespace KeyStore
