#pragma once
// Told when user data was saved: for each uin, the change mask (UserInfoMask bits)
// of what changed; and the host's counts of the own user's lists.

#include "platform/corekit/mv_data.h"

#include <map>

/// uin -> change mask.
using UserInfoChangeMap = std::map<DWORD, DWORD>;
/// uin -> the account record the host just kept.
using AccountInfoMap = std::map<DWORD, ComPtr<IMVData>>;

struct ISkribUserInfoEvt : IUnknown {
  static constexpr GUID kIid = "81A83939-E4B6-46D8-B470-ADD0EEA3F9C6"_guid;

  /// Accounts the host fetched and kept; listeners that show names or marks read
  /// them here. The map lives for the call only.
  virtual HRESULT OnAccountInfoChanged(const AccountInfoMap& /*accounts*/) { return S_OK; }
  /// The map lives for the call only.
  virtual HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) = 0;
  /// The host's fresh counts of the own user's lists, after one of its counts
  /// service's refreshes; the count of blocked users also after a block or an unblock.
  virtual HRESULT OnBlockCountUpdate(DWORD count) = 0;
  virtual HRESULT OnFavorMsgCountUpdate(DWORD count) = 0;
  virtual HRESULT OnFavorTopicCountUpdate(DWORD count) = 0;

 protected:
  ~ISkribUserInfoEvt() = default;
};
