#pragma once
// The host's service for other users: the signed-in user's relations with them
// (following and blocking on the servers) and the refresh of what is shown of
// them. On a relation change the host's idol, fans and block lists, the counts
// and the setting "dwBlockCount" follow, and the ISkribUserInfoEvt listeners hear
// what changed. Host service; calls and callbacks on the UI thread.
//
// The callback (may be null) is called once, later, with (result, cookie,
// reply): CALLBACK_RESULT_SUCCEED, CALLBACK_RESULT_FAILED when the server refused
// (the reply's "cResult" says why) or CALLBACK_RESULT_TIMEOUT.

#include "platform/corekit/callback_key.h"

/// The count of blocked users that the block pages show.
inline constexpr char16_t kBlockCountSetting[] = u"dwBlockCount";

struct IUserRelationService : IUnknown {
  static constexpr GUID kIid = "FD7A391A-5007-490B-8619-5ACBEC2DF3DE"_guid;

  /// E_INVALIDARG for uin 0 or the own uin; E_FAIL when nothing was sent.
  virtual HRESULT Follow(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) = 0;
  virtual HRESULT Unfollow(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) = 0;
  /// Blocking also ends the follows between the two users.
  virtual HRESULT Block(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) = 0;
  virtual HRESULT Unblock(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) = 0;
  /// Follows each uin of `uins` (DWORDs); the callback hears once, after the last
  /// answer, failed when one failed. E_FAIL when none was sent.
  virtual HRESULT FollowSet(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) = 0;
  /// The callback of the request `cookie` is not called; the change itself still
  /// happens when the server answers. S_FALSE when no such request is waiting.
  virtual HRESULT CancelRequest(DWORD cookie) = 0;
  /// Fetches anew the accounts of `uins` (DWORDs) into the account store, and
  /// how each of them stands to the signed-in user; nothing answers. The
  /// ISkribUserInfoEvt listeners hear of the accounts, and of the users whose
  /// relation changed. `kind` and `reserved` are not read; `scene` may be null.
  /// S_FALSE when no uin was given; E_FAIL when nothing could be asked.
  virtual HRESULT FetchUserInfo(IMVArray* uins, DWORD kind, DWORD reserved, IMVData* scene) = 0;

 protected:
  ~IUserRelationService() = default;
};
