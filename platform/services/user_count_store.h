#pragma once
// Published-message counts per user, as last fetched. A host singleton (class id =
// interface id). UI thread only.

#include "platform/com/unknown.h"

struct ISkribUserCountStore : IUnknown {
  static constexpr GUID kIid = "00B42E99-3F9C-4882-B182-AB89FD986979"_guid;

  /// E_FAIL with *count untouched when the user's count is not known. `*known`
  /// (may be null) gets whether it is.
  virtual HRESULT GetCount(DWORD uin, DWORD* count, int* known) = 0;
  /// S_FALSE when the count was so already. `flag` is 0 and not read.
  virtual HRESULT SetCount(DWORD uin, DWORD count, DWORD flag) = 0;

 protected:
  ~ISkribUserCountStore() = default;
};
