#pragma once
// Small flags and numbers kept by the host, in three places: temporary values for
// the run, settings, and per-user aspects. A getter returns the caller's default
// whenever the store, the record or the key is missing; a setter writes when it
// can and otherwise does nothing. UI thread.

#include "core/api/export.h"
#include "platform/com/types.h"

namespace SKCommon::API {

SKRIB_EXPORT int GetTempBool(LPCWSTR key, int fallback);
SKRIB_EXPORT void SetTempBool(LPCWSTR key, int value);
SKRIB_EXPORT BYTE GetTempByte(LPCWSTR key, BYTE fallback);
SKRIB_EXPORT void SetTempByte(LPCWSTR key, BYTE value);
SKRIB_EXPORT DWORD GetTempDWord(LPCWSTR key, DWORD fallback);
SKRIB_EXPORT void SetTempDWord(LPCWSTR key, DWORD value);
SKRIB_EXPORT INT64 GetTempInt64(LPCWSTR key, INT64 fallback);
SKRIB_EXPORT void SetTempInt64(LPCWSTR key, INT64 value);
SKRIB_EXPORT UINT64 GetTempUInt64(LPCWSTR key, UINT64 fallback);
SKRIB_EXPORT void SetTempUInt64(LPCWSTR key, UINT64 value);

SKRIB_EXPORT int GetSettingBool(LPCWSTR key, int fallback);
SKRIB_EXPORT void SetSettingBool(LPCWSTR key, int value);
SKRIB_EXPORT DWORD GetSettingDWord(LPCWSTR key, DWORD fallback);
SKRIB_EXPORT void SetSettingDWord(LPCWSTR key, DWORD value);

}  // namespace SKCommon::API

namespace SKUser::API {

SKRIB_EXPORT int GetAspectBool(DWORD user, LPCWSTR key, int fallback);
SKRIB_EXPORT void SetAspectBool(DWORD user, LPCWSTR key, int value);
SKRIB_EXPORT DWORD GetAspectDWord(DWORD user, LPCWSTR key, DWORD fallback);
SKRIB_EXPORT void SetAspectDWord(DWORD user, LPCWSTR key, DWORD value);

}  // namespace SKUser::API
