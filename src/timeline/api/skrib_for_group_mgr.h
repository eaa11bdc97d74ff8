#pragma once
// The host groups' newest messages: per group member the newest messages meant
// for the group, kept across runs. A service of the plug-in. UI thread only.

#include "core/api/core.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"
#include "timeline/api/uin_time_map.h"

struct ISkribForGroupMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "B71A8E21-1CA8-4E0C-97E2-BABE313F05C1"_guid;

  virtual HRESULT FetchGroupNewestMsg(IMVArray* members, DWORD group_id, DWORD reserved) = 0;
  virtual HRESULT UpdateNewestMsgWithNewUser(IMVData* scene) = 0;
  virtual HRESULT GetAllNewestMsg(IMVArray** out) = 0;
  virtual HRESULT GetGroupNewestMsg(DWORD uin, IMVData** out) = 0;
  /// Every member held with the time of its newest message (0 without one); E_FAIL when none.
  virtual HRESULT GetNewestTimeMap(UinTimeMap* map) = 0;
  virtual HRESULT GetCachedKeyMap(UinTimeMap* map) = 0;
  /// The buddies not held yet, with 0; they are held from now on.
  virtual HRESULT CollectNewUsers(UinTimeMap* map) = 0;
  virtual HRESULT GetCachedUins(BOOL filter, IMVArray** out) = 0;
  virtual HRESULT RequestGroupNewestMsg(DWORD group_id, DWORD reserved) = 0;
  virtual HRESULT SetGroupRecord(IMVData* record) = 0;

 protected:
  ~ISkribForGroupMgr() = default;
};

/// The groups' manager with a reference; FALSE (and *out untouched) without it.
inline BOOL QuerySkribForGroupMgr(ISkribForGroupMgr** out) {
  return out ? QueryServiceByIid(ISkribForGroupMgr::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
