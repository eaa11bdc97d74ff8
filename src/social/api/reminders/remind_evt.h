#pragma once
// Told when reminder users were added or removed. Fired on the UI thread.

#include "platform/corekit/mv_data.h"

struct ISkribRemindEvt : IUnknown {
  static constexpr GUID kIid = "7C913671-3A0D-4716-AE31-BEED66763D67"_guid;

  /// The array that the caller added (DWORD uins).
  virtual HRESULT OnAddReminderSucceed(IMVArray* uins) = 0;
  /// The uins that were really removed, in the order asked; empty when none was.
  virtual HRESULT OnDeleteReminderSucceed(IMVArray* removed) = 0;

 protected:
  ~ISkribRemindEvt() = default;
};
