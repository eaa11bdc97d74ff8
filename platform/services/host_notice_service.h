#pragma once
// The host's notices: a feature tells the host of something that happened outside
// it, by a code; what the host shows or does with it is the host's. UI thread.

#include "platform/com/unknown.h"

/// The music client signed the host's user out; the value is 0.
inline constexpr DWORD kNoticeMusicClientSignedOut = 0x10006;

struct IHostNoticeService : IUnknown {
  static constexpr GUID kIid = "5E063F81-DBA9-41F0-912F-4B8C626BA1A8"_guid;

  /// The result is not read.
  virtual HRESULT Notice(DWORD code, DWORD value) = 0;

 protected:
  ~IHostNoticeService() = default;
};
