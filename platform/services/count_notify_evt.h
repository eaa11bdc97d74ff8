#pragma once
// The host's unread counts of the signed-in user, told whenever the servers report
// new ones. UI thread.

#include "platform/com/unknown.h"

struct IMVArray;

/// Count kinds of "wCountType" that the plug-in reads.
inline constexpr WORD kCountPrivateMsg = 7;
inline constexpr WORD kCountNewFans = 8;

struct ISkribCountNotifyEvt : IUnknown {
  static constexpr GUID kIid = "5ED4D74E-98FC-40AE-8A08-D272DA142CF3"_guid;

  /// `counts` holds records of "wCountType" (16 bits) and "dwCount" (32 bits).
  virtual HRESULT OnCountNotify(IMVArray* counts, DWORD reserved) = 0;

 protected:
  ~ISkribCountNotifyEvt() = default;
};
