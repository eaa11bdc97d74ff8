#pragma once
// The permissions and privacy switches of the own account, the gray permissions of
// other users, the signature-sync switch and the whether-recommend flags: asked of
// the server, kept in the data center's permission store, changed on request.
// UI thread only.
//
// A callback key hears (result, cookie, data) once: CALLBACK_RESULT_SUCCEED,
// _FAILED or _TIMEOUT. A null callback is allowed wherever one is taken: the
// request is made and nobody is told.

#include "net/api/reply_callback.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

struct ISkribPermissionMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "BB5F6DFE-5883-49EC-B77A-D2827156CA3C"_guid;

  /// Asks once per run for the limits of the own account at login; S_FALSE while
  /// asking or once it has been answered.
  virtual HRESULT FetchLoginPermission(IMVData* scene) = 0;
  /// Sends the switches of type 2 (personal) or 4 (private) that `flags` holds. The
  /// callback gets {"cResult": 0} on success. E_PENDING while a set of the type is under way.
  virtual HRESULT SetSelfPermission(BYTE type, IMVData* flags, IMVCallbackKey* callback) = 0;
  /// Gray permissions of other users, asked 50 at a time; the callback gets
  /// {"arrUpdatePermissionList": the entries as the server sent them}. A call while a
  /// batch is under way joins it (its own uins are not asked). S_FALSE for no uin but 0.
  virtual HRESULT FetchPermissionList(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) = 0;
  /// The own switches of the types in `mask` (1 | 2 | 4), stored and handed to the
  /// callback as one record. Calls for a mask under way share its request.
  virtual HRESULT FetchSelfPermission(BYTE mask, IMVCallbackKey* callback, IMVData* scene) = 0;
  /// `value` non-zero: copy the signature. E_PENDING while a change is under way.
  virtual HRESULT SetWhetherSyncPersonalSign(DWORD value, ISkribReplyCallback* callback) = 0;
  virtual HRESULT FetchWhetherSyncPersonalSign(ISkribReplyCallback* callback) = 0;
  /// The low byte of `flag` is sent; 0xFF is E_INVALIDARG.
  virtual HRESULT SetWhetherRecommend(DWORD flag, ISkribReplyCallback* callback) = 0;
  /// The callback gets {"arrUin": records of "dwUin" and "cFlag"} once all its uins are answered.
  virtual HRESULT FetchWhetherRecommend(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) = 0;

 protected:
  ~ISkribPermissionMgr() = default;
};
