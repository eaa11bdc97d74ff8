#pragma once
// The users that the signed-in user blocks, as the host keeps them. A host
// singleton (class id = interface id). UI thread only. Flags are 0 and not read.

#include "platform/corekit/mv_data.h"

struct IBlockList : IUnknown {
  static constexpr GUID kIid = "4666E1F7-D1AC-4E45-8BC4-6CD23B43B52D"_guid;

  virtual HRESULT IsBlocked(DWORD uin, BOOL* out) = 0;
  /// S_FALSE when the uin was blocked already.
  virtual HRESULT AddBlock(DWORD uin, DWORD flag) = 0;
  /// S_FALSE when the uin was not blocked.
  virtual HRESULT RemoveBlock(DWORD uin, DWORD flag) = 0;
  /// Adds the uins (DWORDs) of a fetched block list; S_FALSE when none was new.
  virtual HRESULT UpdateBlocks(IMVArray* uins, DWORD flag) = 0;

 protected:
  ~IBlockList() = default;
};
