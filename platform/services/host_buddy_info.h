#pragma once
// The host's records of its contacts by kind: kind 1 the contact's own record with
// "strNickname", kind 0x20 the names the user gave it with "cstrRealname". Host
// service; UI thread only.

#include "platform/corekit/mv_data.h"

inline constexpr DWORD kBuddyRecordNick = 1;
inline constexpr DWORD kBuddyRecordNames = 0x20;
inline constexpr Key<std::u16string> kBuddyNickname{u"strNickname"};
inline constexpr Key<std::u16string> kBuddyRealname{u"cstrRealname"};

struct IHostBuddyInfoService : IUnknown {
  static constexpr GUID kIid = "F81FCE98-6539-4070-B1EE-7B6BE2ADD1BB"_guid;

  /// The record of `uin` of `kind` with a reference; E_FAIL (and null) for a uin that
  /// is no contact or has no record of the kind.
  virtual HRESULT GetBuddyRecord(DWORD uin, DWORD kind, IMVData** out) = 0;
  /// The host's side: keeps `record` (null forgets it).
  virtual HRESULT SetBuddyRecord(DWORD uin, DWORD kind, IMVData* record) = 0;

 protected:
  ~IHostBuddyInfoService() = default;
};
