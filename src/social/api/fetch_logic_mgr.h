#pragma once
// The records of many users for the people and find-user pages: account records
// (through the host's user-record service) and profile records (through the
// profile manager), cached by uin for the run and fetched only for the users not
// held. A service of the plug-in; UI thread only.
//
// A callback hears (result, task key, answer) once, possibly before the call
// returns: answers that need nothing from the server come at once.

#include "platform/corekit/callback_key.h"

namespace FetchKey {
/// Account answers: the account records in the order of the uins asked.
inline constexpr Key<ComPtr<IMVArray>> kAccounts{u"arrUinInfo"};
/// Profile answers: the cached ones first, in request order, then those fetched.
inline constexpr Key<ComPtr<IMVArray>> kContacts{u"arrSkribContactInfo"};
}  // namespace FetchKey

/// Profile fields of FetchContactInfoList: every field, or the location alone.
inline constexpr BYTE kContactAllFields = 1;
inline constexpr BYTE kContactLocation = 2;

struct IFetchLogicMgr : IUnknown {
  static constexpr GUID kIid = "2F031C3F-F16A-4F05-AE04-08A4E6D39075"_guid;

  /// E_FAIL for no or an empty array, or when nothing could be asked.
  virtual HRESULT FetchContactInfoList(IMVArray* uins, BYTE fields, IMVCallbackKey* callback, DWORD* task) = 0;
  virtual HRESULT FetchAccountInfoList(IMVArray* uins, IMVCallbackKey* callback, DWORD* task) = 0;
  /// Forgets the cached records of `uins`, so that they are read anew. S_FALSE
  /// when nothing is cached.
  virtual HRESULT RemoveContactInfoCache(IMVArray* uins) = 0;
  virtual HRESULT RemoveAccountInfoCache(IMVArray* uins) = 0;

 protected:
  ~IFetchLogicMgr() = default;
};
