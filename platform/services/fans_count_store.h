#pragma once
// Fan counts per user, as last fetched. A host singleton (class id = interface id).
// UI thread only.

#include "platform/com/unknown.h"

struct IFansCountStore : IUnknown {
  static constexpr GUID kIid = "9406F5F8-AF7F-40AD-B4B5-632908AF920A"_guid;

  /// S_FALSE when the count was so already. `flag` is 0 and not read.
  virtual HRESULT SetCount(DWORD uin, DWORD count, DWORD flag) = 0;
  /// E_FAIL with *count untouched when the user's count is not known.
  virtual HRESULT GetCount(DWORD uin, DWORD* count) = 0;

 protected:
  ~IFansCountStore() = default;
};
