#pragma once
// The buddies' newest messages as the host's buddy list, mini card, chat window and
// host group see them: whether a buddy's (or group member's) newest message is to
// show, the message itself, and what the user has seen or clicked. The records
// belong to the buddies' and groups' newest-message managers; this service adds the
// show rules. Its shut-down saves the message store's files, and its first refresh
// loads the buddies' message file again. UI thread only.

#include "core/api/core.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

/// Where a newest message shows. Each place has its own list and click time in the
/// buddy's record; any other number has none (reads fail, writes write nothing).
namespace NewestPlace {
inline constexpr DWORD kGeneral = 0;  // also every group-member record
inline constexpr DWORD kMiniCard = 1;
inline constexpr DWORD kBuddyList = 2;
inline constexpr DWORD kChat = 4;
inline constexpr DWORD kGroup = 8;
}  // namespace NewestPlace

struct IBuddySkribInfoMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "F0DA8040-3D60-4E78-83C2-4D1282040342"_guid;

  /// Unless said otherwise: E_INVALIDARG for a null out-pointer, E_FAIL when the
  /// buddy's record cannot be had, else S_OK.

  /// TRUE when the master switch is on, the record exists and its display flags are clear.
  virtual HRESULT HasNewestMsg(DWORD uin, BOOL* out) = 0;
  /// The time of the place's newest message; E_FAIL when its id is 0 or missing.
  virtual HRESULT GetNewestMsgTime(DWORD uin, DWORD* time, DWORD place) = 0;
  /// The stored message record of the place's newest message, with one store reference.
  virtual HRESULT GetNewestMsg(DWORD uin, IMVData** msg, DWORD place) = 0;
  /// The newest messages of `uins` (DWORD values) that are stored and not deleted, in
  /// that order; E_FAIL and no array when there is none.
  virtual HRESULT GetNewestMsgList(IMVArray* uins, IMVArray** msgs, DWORD place) = 0;
  /// The picture URLs of the place's newest message; E_FAIL without message or picture.
  virtual HRESULT GetNewestMsgPicUrls(DWORD uin, IMVArray** urls, DWORD place) = 0;
  /// The picture shown for a picture URL of a newest message: S_OK with the cached
  /// picture (or the stand-in of a forbidden or unviewable one), S_FALSE with the
  /// default picture while its download runs (ISkribBuddyNewestEvt's
  /// OnImagePreviewDownloadComplete tells its arrival); E_FAIL without the picture service.
  virtual HRESULT GetImagePreviewPath(BSTR url, BSTR* path, DWORD reserved) = 0;
  /// The source text of the place's newest message.
  virtual HRESULT GetNewestMsgSource(DWORD uin, BSTR* text, DWORD place) = 0;
  virtual HRESULT SetLastShowInBuddyTime(DWORD uin, DWORD time) = 0;
  virtual HRESULT GetLastShowInBuddyTime(DWORD uin, DWORD* time) = 0;
  /// Writes the place's click time (nothing for an unknown place), then tells the
  /// ISkribBuddyNewestEvt listeners OnSkribClicked.
  virtual HRESULT SetLastClickTime(DWORD uin, DWORD time, DWORD place) = 0;
  /// S_OK and nothing read for an unknown place.
  virtual HRESULT GetLastClickTime(DWORD uin, DWORD* time, DWORD place) = 0;
  virtual HRESULT SetLastShowInAIOTime(DWORD uin, DWORD time) = 0;
  virtual HRESULT GetLastShowInAIOTime(DWORD uin, DWORD* time) = 0;
  /// Refreshes the newest messages of the buddies held (`local_user`) or of the
  /// buddies not held yet; `scene` goes to the buddies' manager. The first call of a
  /// run loads the buddies' message file first, on the logic thread when there is
  /// one. E_FAIL when the server's master switch is off.
  virtual HRESULT UpdateAllNewestMsg(BOOL local_user, IMVData* scene) = 0;
  /// Whether the buddy list shows the buddy's newest message; `check_local` also asks
  /// that the message be stored. S_OK whenever `show` is given.
  virtual HRESULT IsShowNewestMsgInBuddyList(DWORD uin, BOOL* show, BOOL check_local) = 0;
  /// The same rule for the mini card.
  virtual HRESULT IsShowNewestMsgInMiniCard(DWORD uin, BOOL* show, BOOL check_local) = 0;
  /// The mini card's lighter test: switch, record and flags only. Keeps the card's
  /// message in the store.
  virtual HRESULT IsNeedShowSkribInMiniCard(DWORD uin, BOOL* show) = 0;
  virtual HRESULT IsNewestMsgOutOfDate(DWORD uin, BOOL* out, DWORD place) = 0;
  /// Asks the server for the buddy's counts once a run (again when `force`).
  virtual HRESULT FetchBuddyUserInfo(DWORD uin, BOOL force) = 0;
  virtual HRESULT FetchBuddyUserInfoEx(DWORD uin, BOOL force, DWORD flags) = 0;
  /// The last click on the chat window's title flag; the setter tells OnSkribClicked.
  virtual HRESULT SetAIOTopLastClickTime(DWORD uin, DWORD time) = 0;
  virtual HRESULT GetAIOTopLastClickTime(DWORD uin, DWORD* time) = 0;
  /// The show rule of a member in a host group's member list.
  virtual HRESULT IsShowNewestMsgInGroup(DWORD member, BOOL* show, DWORD reserved) = 0;
  virtual HRESULT GetGroupNewestMsgTime(DWORD member, DWORD* time) = 0;
  virtual HRESULT HasGroupNewestMsg(DWORD member, BOOL* out) = 0;
  /// TRUE (not an HRESULT) when the member's newest id and time were read.
  virtual BOOL GetGroupNewestMsgIdAndTime(DWORD member, UINT64* id, DWORD* time) = 0;
  virtual HRESULT SetGroupLastClickTime(DWORD member, DWORD time) = 0;
  virtual HRESULT GetGroupNewestRecord(DWORD member, IMVData** out) = 0;

 protected:
  ~IBuddySkribInfoMgr() = default;
};

/// Why a show test said no.
namespace NotShownReason {
inline constexpr DWORD kSwitchOff = 1;
inline constexpr DWORD kNoRecord = 2;
inline constexpr DWORD kFlagsNotClear = 3;
inline constexpr DWORD kNotStored = 4;
inline constexpr DWORD kClicked = 5;
inline constexpr DWORD kOutOfDate = 6;
}  // namespace NotShownReason

/// The stored record of the buddy's newest message at `place` (and its origin), taking no store reference: for a
/// look that lets go at once. FALSE when the id is 0 or either record is not stored.
BOOL PeekNewestMsg(DWORD uin, DWORD place, IMVData** msg);

/// The manager with a reference; FALSE (and *out untouched) without it.
inline BOOL GetBuddySkribInfoMgr(IBuddySkribInfoMgr** out) {
  return out ? QueryServiceByIid(IBuddySkribInfoMgr::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
