#pragma once
// Tells the host of what the user did in the plug-in, for the host's own follow-up.
// Host service; UI thread.

#include "platform/com/unknown.h"

/// The user published a message.
inline constexpr DWORD kUserActionPublished = 8;

struct IHostUserActionNotice : IUnknown {
  static constexpr GUID kIid = "CECFAE54-293B-45CE-A4D9-30EE4AC207B2"_guid;

  virtual HRESULT Notify(DWORD action) = 0;

 protected:
  ~IHostUserActionNotice() = default;
};
