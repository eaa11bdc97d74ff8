#pragma once
// The host's own contact list as plug-ins reach it: adding a user as buddy, and
// opening a contact. Host services; UI thread only.

#include "platform/com/unknown.h"

struct IMVData;

struct IHostBuddyService : IUnknown {
  static constexpr GUID kIid = "867198D0-39FB-4FB8-BE4E-8EB93EC6DD8A"_guid;

  /// Adds `uin` to the buddies; `info` carries "strNickName" and "strAccount".
  /// E_INVALIDARG for uin 0.
  virtual HRESULT AddBuddy(DWORD uin, IMVData* info) = 0;

 protected:
  ~IHostBuddyService() = default;
};

struct IHostContactService : IUnknown {
  static constexpr GUID kIid = "00009B13-5B54-4CD8-95F6-C64E4CFCE764"_guid;

  /// Opens the host's chat with `uin`; the other arguments are 0.
  virtual HRESULT OpenContact(DWORD uin, DWORD reserved1, DWORD reserved2, DWORD reserved3) = 0;

 protected:
  ~IHostContactService() = default;
};
