#pragma once
// The requests behind the special-follow toggle: the special-follow group, its
// members and the follow groups that hold a user. Each job is made new by its
// owner (class id = interface id) and sends one request at a time; a call while
// its request runs is refused with E_FAIL. Callbacks get (result, cookie, reply)
// once; UI thread only.

#include "platform/corekit/callback_key.h"

/// Makes sure the signed-in user has the special-follow group. The reply's
/// "cResult" is 0 when it was made and 106 when it existed already.
struct ISkribCreateSpecialGroupJob : IUnknown {
  static constexpr GUID kIid = "5B0E3C71-9A2D-4F6E-8C14-7D2A9E6B3F05"_guid;

  virtual HRESULT SendCreateSpecailGroup(IMVCallbackKey* callback, DWORD* cookie) = 0;

 protected:
  ~ISkribCreateSpecialGroupJob() = default;
};

/// Puts a followed user into the special-follow group or takes the user out; the
/// reply's "cResult" is 0 when done.
struct ISkribSpecialFriendJob : IUnknown {
  static constexpr GUID kIid = "A3D6F1E8-2C47-4B90-9E5A-61B8C0D47E29"_guid;

  virtual HRESULT AddSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) = 0;
  virtual HRESULT RemoveSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) = 0;

 protected:
  ~ISkribSpecialFriendJob() = default;
};

/// The follow groups of the own account that hold each of `uins` (DWORDs). On
/// success the reply's "arrResultData" holds one record per followed user with
/// "dwUin" and "arrFriendListID" (WORD group ids). E_INVALIDARG without uins.
struct ISkribRelationCheckJob : IUnknown {
  static constexpr GUID kIid = "E71C4A09-5D3B-4E82-A6F0-2B9D8C3E15A7"_guid;

  virtual HRESULT CheckRelations(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) = 0;

 protected:
  ~ISkribRelationCheckJob() = default;
};

namespace SpecialFollowKey {
inline constexpr Key<ComPtr<IMVArray>> kResultData{u"arrResultData"};
inline constexpr Key<ComPtr<IMVArray>> kGroupIds{u"arrFriendListID"};
}  // namespace SpecialFollowKey
