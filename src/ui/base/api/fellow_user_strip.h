#pragma once
// The strip of users who carry one of the signed-in user's own tags, four cards a
// page with a previous and a next button. Raises kFellowStripLoaded when the first
// page of a new list shows, kFellowStripUserAdded after AddUser took its user in and
// kFellowStripEmpty when RemoveUser left nobody.

#include "platform/lw/api/control.h"

struct IMVArray;

struct ISkribScrollCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "31F47DC4-06E0-4152-8FE5-9E2509821717"_guid;

  /// Records of "dwUin" and "strTagName"; loads on. E_INVALIDARG for null, E_FAIL
  /// for an empty list.
  virtual HRESULT SetUserList(IMVArray* users) = 0;
  /// Hides every card and keeps it for reuse.
  virtual HRESULT HideAllItems() = 0;
  /// One more user with `tag`, which becomes one of the own tags. E_FAIL before a list.
  virtual HRESULT AddUser(LPCWSTR tag, DWORD uin) = 0;
  /// Drops the tag and the first user who carries it; S_FALSE for uin 0.
  virtual HRESULT RemoveUser(LPCWSTR tag, DWORD uin) = 0;

 protected:
  ~ISkribScrollCtrl() = default;
};

inline constexpr CLSID CLSID_SkribScrollCtrl = "D6AD5D3E-B8A3-40C2-9DFB-07A8AAF4D1F7"_guid;
inline constexpr DWORD kFellowStripLoaded = 0x10001;
inline constexpr DWORD kFellowStripUserAdded = 0x10002;
inline constexpr DWORD kFellowStripEmpty = 0x10003;
