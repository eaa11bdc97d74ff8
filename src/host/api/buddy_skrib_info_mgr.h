#pragma once
// The buddies' newest messages as the host's buddy list, mini card, chat window and
// host group see them. A service of the plug-in: its shut-down saves the message
// store's files, and its first refresh loads the buddies' message file again.
// UI thread only.

#include "core/api/core.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

struct IBuddySkribInfoMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "F0DA8040-3D60-4E78-83C2-4D1282040342"_guid;

  /// Refreshes the newest messages of the buddies held (`local_user`) or of the
  /// buddies not held yet; `scene` goes to the buddies' manager. The first call of a
  /// run loads the buddies' message file first, on the logic thread when there is
  /// one. E_FAIL when the server's master switch is off.
  virtual HRESULT UpdateAllNewestMsg(BOOL local_user, IMVData* scene) = 0;

 protected:
  ~IBuddySkribInfoMgr() = default;
};

/// The manager with a reference; FALSE (and *out untouched) without it.
inline BOOL GetBuddySkribInfoMgr(IBuddySkribInfoMgr** out) {
  return out ? QueryServiceByIid(IBuddySkribInfoMgr::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
