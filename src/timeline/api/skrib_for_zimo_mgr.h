#pragma once
// The host buddies' newest messages: per buddy a record of the newest messages
// shown in the buddy list, the mini card and the chat window, kept across runs and
// refreshed from the server. A service of the plug-in. UI thread only.

#include "core/api/core.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"
#include "timeline/api/uin_time_map.h"

struct ISkribForZimoMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "3CF5D50F-08D9-4155-B2EF-E1029E2354FA"_guid;

  /// Refreshes the buddies held; S_FALSE while such a refresh runs.
  virtual HRESULT UpdateNewestMsgWithLocalUser(IMVData* scene) = 0;
  /// Refreshes the buddies not held yet; S_FALSE while such a refresh runs.
  virtual HRESULT UpdateNewestMsgWithNewUser(IMVData* scene) = 0;
  /// The same for one newly added buddy.
  virtual HRESULT UpdateNewestMsgWithNewUser(DWORD uin, IMVData* scene) = 0;
  virtual HRESULT GetAllNewestMsg(IMVArray** out) = 0;
  /// The buddy's record itself: fields set on it change what is kept. E_FAIL without one.
  virtual HRESULT GetNewestMsg(DWORD uin, IMVData** out) = 0;
  /// Every buddy held with the time of its newest message (0 without one); E_FAIL when none.
  virtual HRESULT GetNewestTimeMap(UinTimeMap* map) = 0;
  /// Every buddy held: 1 when the low three bits of its "cReplyFlags" are not all 0; E_FAIL when none.
  virtual HRESULT GetReplyFlagMap(UinTimeMap* map) = 0;
  /// The buddies that use the microblog and are not held yet, with 0; they are held from now on.
  virtual HRESULT CollectNewUsers(UinTimeMap* map) = 0;
  /// The buddy added last, when it is not held yet.
  virtual HRESULT CollectPendingNewUser(UinTimeMap* map) = 0;
  virtual HRESULT GetCachedUins(BOOL filter, IMVArray** out) = 0;
  virtual HRESULT RecordNewestMsgInfo(IMVData* data) = 0;
  virtual HRESULT ClearNewestMsg(DWORD uin, UINT64 tweet_id, DWORD reserved, WORD scene_flag) = 0;
  virtual HRESULT SetNewestMsg(DWORD uin, UINT64 tweet_id, DWORD time, WORD scene_flag) = 0;

 protected:
  ~ISkribForZimoMgr() = default;
};

/// The buddies' manager with a reference; FALSE (and *out untouched) without it.
inline BOOL QuerySkribForZimoMgr(ISkribForZimoMgr** out) {
  return out ? QueryServiceByIid(ISkribForZimoMgr::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
