#pragma once
// The block-list page (the users the signed-in user blocks, fifteen to a page) and
// its rows. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

struct IBlockListPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "68B26D13-6297-43AA-8278-A584CC769830"_guid;

  /// Back to the state after the rows were made: empty containers, no page loaded.
  virtual HRESULT ResetPage() = 0;

 protected:
  ~IBlockListPageCtrl() = default;
};

/// Raised by a row, each with a record of "dwUin" and "nModule" (and "nX", "nY").
inline constexpr DWORD kBlockRowEnter = 10001;
inline constexpr DWORD kBlockRowLeave = 10002;
inline constexpr DWORD kBlockRowAction = 10003;
inline constexpr DWORD kBlockRowMenu = 10004;
/// "nModule" of kBlockRowAction: the part clicked.
enum EBlockRowModule : int { kRowWhole = 0, kRowHead = 1, kRowNick = 2, kRowVip = 3, kRowMenuButton = 6 };

/// The record a row is filled from (Init); the page writes the relation flags too.
namespace BlockRowKey {
inline constexpr Key<std::u16string> kAccount{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<BOOL> kVip{u"bVip"};  // a famous account
inline constexpr Key<BOOL> kBlock{u"bBlock"};
inline constexpr Key<BOOL> kFollow{u"bFollow"};
inline constexpr Key<BOOL> kRemind{u"bRemind"};
inline constexpr Key<BOOL> kQuitSave{u"bQuitSave"};  // handed to the head control
}  // namespace BlockRowKey

struct IBlockListItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "468A7EB1-A3B5-4EE2-9018-7213BB2688D6"_guid;

  /// Fills the row from {"dwUin", "bRemind", "strAccountID", "strNick", "bVip", "bQuitSave"};
  /// an empty nick hides it.
  virtual HRESULT Init(IMVData* record) = 0;
  /// E_FAIL when the nick or the account is empty.
  virtual HRESULT SetUserInfo(LPCWSTR account, LPCWSTR nick, BOOL vip) = 0;
  /// Accepted without effect: the row's relation buttons follow the relation themselves.
  virtual HRESULT UpdateRelation(BOOL block, BOOL follow, BOOL remind) = 0;
  virtual HRESULT Reserved(DWORD) = 0;
  virtual HRESULT GetMenuButton(ILWControl** out) = 0;
  virtual HRESULT GetUin(DWORD* out) = 0;

 protected:
  ~IBlockListItemCtrl() = default;
};

inline constexpr CLSID CLSID_BlockListPageCtrl = "1A748744-5F14-4A67-B9B7-C0BFAE72FF38"_guid;
inline constexpr CLSID CLSID_BlockListItemCtrl = "2DD01EE4-3F24-4F40-9ADC-E5474D9277C8"_guid;
