#pragma once
// The host's store of user records: one record per uin and kind, filled by the
// host's user-record service and by the plug-in. A singleton that the host creates
// with the interface id as class id. UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

/// Record kinds.
inline constexpr DWORD kAccountRecord = 1;   // account id, nick, marks
inline constexpr DWORD kUserInfoRecord = 2;  // the profile
inline constexpr DWORD kHeadRecord = 4;      // the custom head

/// Keys of an account record.
namespace AccountKey {
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<DWORD> kFlag1{u"dwFlag1"};
inline constexpr Key<DWORD> kFlag2{u"dwFlag2"};
}  // namespace AccountKey

struct IHostAccountStore : IUnknown {
  static constexpr GUID kIid = "A71111E9-7D35-4F6C-86EE-8A964D8FC47F"_guid;

  /// The kept record itself, with a reference; E_FAIL and *out null when none is kept.
  virtual HRESULT QueryRecord(DWORD uin, DWORD kind, IMVData** out) = 0;
  /// The uin of the account whose kind-1 record holds `account`; E_FAIL when none does.
  virtual HRESULT QueryUinByAccount(BSTR account, DWORD* uin) = 0;
  /// S_FALSE when nothing was kept.
  virtual HRESULT RemoveRecord(DWORD uin, DWORD kind) = 0;
  /// A new array of the kept records of `uins` (DWORDs), skipping the ones not kept.
  virtual HRESULT QueryRecordList(DWORD kind, IMVArray* uins, IMVArray** out) = 0;
  /// Keeps a copy of `record`. Kinds 1 and 4 replace what was kept; kind 2 copies
  /// the given fields onto the kept record and leaves its other fields.
  virtual HRESULT SaveRecord(DWORD uin, DWORD kind, IMVData* record) = 0;
  /// SaveRecord for each record under its "dwUin"; records without one are skipped.
  virtual HRESULT SaveRecordList(DWORD kind, IMVArray* records) = 0;

 protected:
  ~IHostAccountStore() = default;
};
