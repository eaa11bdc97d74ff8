#pragma once
// Turns a list of uins into user cards inside a container of its owner: it
// gathers, as far as the owner's options ask, the accounts, tags, locations and
// latest broadcasts, builds the cards once what they need has arrived, reuses
// hidden cards, shows a loading animation meanwhile and turns the cards' clicks
// into usage reports. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/element.h"
#include "ui/items/api/item_mgr_site.h"

/// What the owner of a user list answers as its item manager site's options
/// (ISkribItemMgrSite::GetStyle); only the low byte is read.
enum UserItemOption : DWORD {
  kUserItemShowAccount = 1 << 0,
  kUserItemShowTag = 1 << 1,
  kUserItemShowRecentMsg = 1 << 2,
  kUserItemShowMsgSource = 1 << 3,
  kUserItemHostRecords = 1 << 4,  // accounts from the host's user records
  kUserItemShowLocation = 1 << 6,
};

inline constexpr int kUserItemsBuilt = 1;
inline constexpr int kUserItemsFailed = 2;

struct ISkribUserItemMgrLogic : IUnknown {
  static constexpr GUID kIid = "8DC99279-DF53-48A6-ABFE-BC2B91AEF2EA"_guid;

  /// E_FAIL for a null out.
  virtual HRESULT GetShowLoading(BOOL* out) = 0;
  virtual HRESULT SetShowLoading(BOOL on) = 0;
  /// Starts a new list of uins (DWORDs). E_INVALIDARG for null, E_FAIL without an
  /// owner or when the broadcasts cannot be asked for.
  virtual HRESULT SetUsers(IMVArray* uins) = 0;
  /// Hides and pools every card of `container` (null: the owner's item parent).
  virtual HRESULT ClearItems(ILWElement* container) = 0;
  /// Keeps the owner, whose site gives the container, the options and hears the
  /// outcome (OnItemsLoaded), and reads its options. E_FAIL for null.
  virtual HRESULT Init(ISkribItemMgrSite* owner) = 0;
  virtual HRESULT SetTagKeyword(LPCWSTR keyword) = 0;
  /// S_OK when every uin has a card and they are shown; 1 when the list was
  /// cleared and started anew.
  virtual HRESULT ShowUsers(IMVArray* uins) = 0;
  /// Forgets the accounts and broadcasts held; the cards stay.
  virtual HRESULT Clear() = 0;
  virtual HRESULT SetShowRecentMsg(BOOL on) = 0;
  /// 2 another list, 3 a fans list; given to new cards as 0 and 1.
  virtual HRESULT SetItemPageType(BYTE type) = 0;
  /// Wait for the own named lists before building (read by Init).
  virtual HRESULT SetNeedListData(BOOL on) = 0;

 protected:
  ~ISkribUserItemMgrLogic() = default;
};

inline constexpr CLSID CLSID_UserItemMgrLogic = "2C5C3DA4-9CA4-448B-AA16-63DE81AE4757"_guid;
