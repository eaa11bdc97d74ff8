#pragma once
// The levels of users seen in this run, one byte a uin, so that every view shows a
// user's level badge at once after the first fetch. A host singleton made by its
// interface id as class id; UI thread only.

#include "platform/com/unknown.h"

struct ISkribLevelCache : IUnknown {
  static constexpr GUID kIid = "2E92FD3D-4594-40D5-837B-7026D75F97FA"_guid;

  /// `*found` FALSE (and `*level` untouched) for a uin never set.
  virtual HRESULT GetLevel(DWORD uin, BYTE* level, BOOL* found) = 0;
  /// Keeps `level` for `uin`; `reserved` is 1.
  virtual HRESULT SetLevel(DWORD uin, BYTE level, DWORD reserved) = 0;

 protected:
  ~ISkribLevelCache() = default;
};
