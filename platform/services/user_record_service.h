#pragma once
// The host's fetcher of user records: it asks the servers for accounts and
// profiles and keeps what comes in the account store (account_store.h). Host
// service; calls and callbacks on the UI thread.
//
// A callback gets (result, cookie, reply): CALLBACK_RESULT_SUCCEED on success, and
// the reply's "arrUinInfo" holds the fetched account records, each with "dwUin".

#include "platform/corekit/callback_key.h"

inline constexpr Key<ComPtr<IMVArray>> kUinInfoList{u"arrUinInfo"};

struct IUserRecordService : IUnknown {
  static constexpr GUID kIid = "34A564DC-964D-47FA-BCE1-247A199B8EF8"_guid;

  /// Fetches the profile of `uin` anew and keeps it; nothing answers. The reserved
  /// values are 0.
  virtual HRESULT RefreshUserInfo(BOOL force, DWORD uin, DWORD mask, DWORD reserved1, DWORD reserved2,
                                  DWORD reserved3) = 0;
  /// Fetches the accounts of `uins` (DWORDs). Below 0: nothing was sent and no call
  /// comes. Otherwise `callback` (may be null) is called once, later, also when
  /// every record was held; `*cookie` (may be null) gets the request's cookie.
  virtual HRESULT FetchAccountInfo(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) = 0;
  /// The same request; the reserved value is 0.
  virtual HRESULT UpdateAccountInfo(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, DWORD reserved) = 0;
  /// S_FALSE (1) when the accounts of every uin are held: no call follows. S_OK (0)
  /// when a fetch started: `callback` is called once, later. E_FAIL when nothing
  /// could be asked.
  virtual HRESULT FetchUserRecords(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, DWORD reserved) = 0;
  /// FetchAccountInfo by uins and account ids (strings) together; either may be null.
  virtual HRESULT FetchAccountInfoByIds(IMVArray* uins, IMVArray* account_ids, IMVCallbackKey* callback, DWORD* cookie,
                                        IMVData* scene) = 0;
  /// Fetches the profile fields of `uin` that `mask` selects (the user-info record
  /// and the counts) and the user's account. Below 0: nothing was sent. Otherwise
  /// `callback` is called once, later, with the cookie written to `cookie` (may be
  /// null); a reply names the user ("dwUin", "strAccountID", "strNick"). The
  /// reserved values are 0.
  virtual HRESULT FetchUserProfile(DWORD reserved, DWORD uin, DWORD mask, IMVCallbackKey* callback, DWORD* cookie,
                                   DWORD reserved2) = 0;
  /// Withdraws the waiting profile fetches of `uin` for `callback`: no call comes
  /// for them. S_FALSE when none waited.
  virtual HRESULT CancelUserProfile(DWORD uin, IMVCallbackKey* callback) = 0;

 protected:
  ~IUserRecordService() = default;
};
