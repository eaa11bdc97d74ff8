#pragma once
// The users that the signed-in user follows, as the host keeps them: filled at
// sign-in, then kept up by the plug-in. A host singleton (class id = interface id).
// UI thread only. The flag arguments are 1 from every caller and not read.

#include "platform/corekit/mv_data.h"

struct IIdolList : IUnknown {
  static constexpr GUID kIid = "D0B31E63-0A50-472B-B206-7325F729B9B5"_guid;

  /// The followed users become exactly `uins` (DWORDs).
  virtual HRESULT SetIdols(IMVArray* uins) = 0;
  /// A new array of the followed uins, ascending; E_FAIL when none is followed.
  virtual HRESULT GetIdols(IMVArray** out) = 0;
  virtual HRESULT IsIdol(DWORD uin, BOOL* out) = 0;
  /// S_FALSE when the uin was followed already.
  virtual HRESULT AddIdol(DWORD uin, DWORD flag) = 0;
  /// S_FALSE when every uin was followed already.
  virtual HRESULT AddIdols(IMVArray* uins, DWORD flag) = 0;
  /// S_FALSE when the uin was not followed.
  virtual HRESULT RemoveIdol(DWORD uin, DWORD flag) = 0;
  virtual HRESULT RemoveIdols(IMVArray* uins, DWORD flag) = 0;

 protected:
  ~IIdolList() = default;
};
