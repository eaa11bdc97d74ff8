#pragma once
// The host tells its listeners when a contact's presence changes, the signed-in
// user's own included. Listeners register at the host core under this
// interface's id. UI thread only.

#include "platform/corekit/mv_data.h"

struct IContactStatusEvt : IUnknown {
  static constexpr GUID kIid = "65FDDA98-1AF6-4A28-BBA4-D6C668F0514E"_guid;
  /// `record` holds the WORDs "wStatus" (now) and "wPreviousStatus".
  virtual HRESULT OnStatusChanged(DWORD uin, IMVData* record) = 0;

 protected:
  ~IContactStatusEvt() = default;
};

namespace ContactStatusKey {
inline constexpr Key<WORD> kStatus{u"wStatus"};
inline constexpr Key<WORD> kPreviousStatus{u"wPreviousStatus"};
}  // namespace ContactStatusKey
