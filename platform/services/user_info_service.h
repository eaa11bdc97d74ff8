#pragma once
// The host's fetcher of user profiles for display: it asks the servers for the
// profiles of some users and keeps them in the account store. Nothing answers.
// Host service; UI thread only.

#include "platform/corekit/mv_data.h"

struct IHostUserInfoService : IUnknown {
  static constexpr GUID kIid = "FD7A391A-5007-490B-8619-5ACBEC2DF3DE"_guid;

  /// `uins` are DWORDs; `kind` 1 asks for the display fields; `reserved` is 0.
  virtual HRESULT FetchUserInfo(IMVArray* uins, DWORD kind, DWORD reserved, IMVData* scene) = 0;

 protected:
  ~IHostUserInfoService() = default;
};
