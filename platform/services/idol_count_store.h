#pragma once
// Idol counts per user, as last fetched. A host singleton (class id = interface id).
// UI thread only.

#include "platform/com/unknown.h"

struct IIdolCountStore : IUnknown {
  static constexpr GUID kIid = "43CE65E8-4AD1-422E-B84F-B6915DD4696B"_guid;

  /// S_FALSE when the count was so already. `flag` is 0 and not read.
  virtual HRESULT SetCount(DWORD uin, DWORD count, DWORD flag) = 0;
  /// E_FAIL with *count untouched when the user's count is not known.
  virtual HRESULT GetCount(DWORD uin, DWORD* count) = 0;

 protected:
  ~IIdolCountStore() = default;
};
