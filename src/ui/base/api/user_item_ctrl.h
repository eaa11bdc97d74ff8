#pragma once
// The card of one user in the people lists: head, nick with its marks, the id
// line, tags, the relation buttons and, when asked, the user's latest broadcast.
// Filled by its owner with a user record; reads nothing from servers itself.
//
// Raises kUserItemClickEvent ("nModule": 1 head with "dwUin", 2 nick, 3 VIP mark,
// 6 menu button) and kUserItemMenuEvent on a right click ("dwUin", "nModule" 0,
// "nX", "nY", "cItemPageType" 1 idol list, 2 fans list, 3 another list).

#include "platform/com/bstr.h"
#include "platform/lw/api/control.h"

struct IMVData;

struct ISkribUserItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "F35FB7EA-DD2D-47A8-8C3B-70B05B9ACE6D"_guid;

  // Getters answer E_FAIL for a null out.
  virtual HRESULT GetShowLocation(BOOL* out) = 0;
  virtual HRESULT SetShowAccount(BOOL on) = 0;
  virtual HRESULT GetShowAccount(BOOL* out) = 0;
  virtual HRESULT SetShowLocation(BOOL on) = 0;
  virtual HRESULT GetShowTag(BOOL* out) = 0;
  virtual HRESULT SetShowTag(BOOL on) = 0;
  virtual HRESULT GetShowRecentMsg(BOOL* out) = 0;
  /// Shows or hides the broadcast's text and media.
  virtual HRESULT SetShowRecentMsg(BOOL on) = 0;
  virtual HRESULT GetShowMsgSource(BOOL* out) = 0;
  virtual HRESULT SetShowMsgSource(BOOL on) = 0;
  /// E_INVALIDARG for a null out.
  virtual HRESULT GetTagKeyword(BSTR* out) = 0;
  virtual HRESULT SetTagKeyword(LPCWSTR keyword) = 0;
  /// The element's user data is the card's user: "dwUin", "strAccountID", "strNick",
  /// "bVip", "bStar", "bMember", the location ids and, with "bIsHaveRecentBrdMsg", the
  /// broadcast "datMsgData". E_INVALIDARG for null.
  HRESULT SetUserData(IMVData* user) override = 0;
  virtual HRESULT SetLocation(DWORD country, DWORD province, DWORD city) = 0;
  virtual HRESULT SetRecentMsg(IMVData* msg) = 0;
  /// Empties the card for another user.
  virtual HRESULT Reset() = 0;
  /// 0 an idol list, 1 a fans list, another value any other list.
  virtual HRESULT SetItemPageType(BYTE type) = 0;

 protected:
  ~ISkribUserItemCtrl() = default;
};

inline constexpr CLSID CLSID_UserItemCtrl = "C57E6B9E-9FCB-48FD-B5DF-1E4E7A81957D"_guid;
inline constexpr DWORD kUserItemClickEvent = 0x10001;
inline constexpr DWORD kUserItemMenuEvent = 0x10002;

/// Where a click on the card landed: its "nModule".
enum UserItemModule : INT {
  kUserItemWhole = 0,  // a right click anywhere on the card
  kUserItemHead = 1,
  kUserItemNick = 2,
  kUserItemVipMark = 3,
  kUserItemUnraised = 4,  // has a click report, though no part of the card raises it
  kUserItemMenuButton = 6,
};
