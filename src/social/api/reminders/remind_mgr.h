#pragma once
// The user's reminder users and words, kept in the host's configuration. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

struct ISkribRemindMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "9B36F919-446D-4CA9-A759-B041D839B215"_guid;

  virtual HRESULT AddRemindUins(IMVArray* uins) = 0;
  virtual HRESULT AddRemindWords(IMVArray* words) = 0;
  virtual HRESULT DeleteRemindUins(IMVArray* uins) = 0;
  virtual HRESULT DeleteRemindWords(IMVArray* words) = 0;
  /// *out 1 when the uin is a reminder user; E_FAIL for uin 0, no out value or no list.
  virtual HRESULT IsRemindUin(DWORD uin, BOOL* out) = 0;
  virtual HRESULT IsRemindWord(LPCWSTR word, BOOL* out) = 0;
  virtual HRESULT GetRemindUinList(IMVArrayRead** out) = 0;
  virtual HRESULT GetRemindWordList(IMVArrayRead** out) = 0;

 protected:
  ~ISkribRemindMgr() = default;
};
