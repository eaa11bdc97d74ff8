#pragma once
// The one service through which the program reaches named lists: the user's list
// commands, the per-user list collections, the cached list objects and the users'
// list counts. Results reach the caller's sink as -2, -3 or -5. UI thread only.

#include "core/api/core.h"
#include "platform/services/skrib_service.h"
#include "social/api/lists/list.h"
#include "social/api/lists/list_array.h"

struct ISkribListMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "9A67873E-F55F-4504-8AEC-440DE35F27EB"_guid;
  static constexpr GUID kClsid = "C3D6AE81-D2C4-405D-9161-6FE6E0793BAE"_guid;

  /// `data` (may be null) carries "strListName", "strListDesc", "strListTag", "bPrivateList".
  virtual HRESULT CreateList(BSTR name, IMVData* data, ISkribReplyCallback* sink) = 0;
  virtual HRESULT DeleteList(UINT64 list_id, ISkribReplyCallback* sink) = 0;
  virtual HRESULT FollowList(IMVArray* list_ids, ISkribReplyCallback* sink) = 0;
  virtual HRESULT UnFollowList(IMVArray* list_ids, ISkribReplyCallback* sink) = 0;
  /// Which of `list_ids` contain the user.
  virtual HRESULT QueryUserInLists(DWORD uin, IMVArray* list_ids, ISkribReplyCallback* sink) = 0;
  /// The user's collections, made on first demand; the caller gets a reference.
  virtual HRESULT GetCreateListArray(DWORD uin, ISkribListArray** out) = 0;
  virtual HRESULT GetFollowListArray(DWORD uin, ISkribListArray** out) = 0;
  virtual HRESULT GetInListArray(DWORD uin, ISkribListArray** out) = 0;
  virtual HRESULT GetListMallArray(ISkribListArray** out) = 0;
  /// The cached list object; with `create` a missing one is made. E_FAIL when missing.
  virtual HRESULT GetList(UINT64 list_id, BOOL create, ISkribList** out) = 0;
  virtual HRESULT HasList(UINT64 list_id, BOOL* has) = 0;
  virtual HRESULT QueryListInfo(IMVArray* list_ids, DWORD attributes, ISkribReplyCallback* sink) = 0;
  /// `kinds`: 1 followed, 2 created, 4 member-of.
  virtual HRESULT QueryUserListCount(IMVArray* uins, DWORD kinds, ISkribReplyCallback* sink) = 0;
  /// E_FAIL while the count is not cached.
  virtual HRESULT GetUserCreateCount(DWORD uin, DWORD* count) = 0;
  virtual HRESULT GetUserFollowCount(DWORD uin, DWORD* count) = 0;
  virtual HRESULT GetUserInCount(DWORD uin, DWORD* count) = 0;
  virtual HRESULT ClearUserListCount(DWORD uin, DWORD kinds) = 0;

 protected:
  ~ISkribListMgr() = default;
};

/// The named-list service, or null.
inline ComPtr<ISkribListMgr> GetListMgr() { return Util::Core::GetService<ISkribListMgr>(); }

/// What happens to named lists, fired to every listener in registration order.
struct ISkribListEvt : IUnknown {
  static constexpr GUID kIid = "3F264842-7D27-45CE-8B73-CA4CEB9BD4CF"_guid;

  virtual HRESULT OnCreateList(UINT64 list_id) = 0;
  virtual HRESULT OnDeleteList(UINT64 list_id) = 0;
  /// 64-bit ids of the lists now followed.
  virtual HRESULT OnFollowList(IMVArray* list_ids) = 0;
  virtual HRESULT OnUnFollowList(IMVArray* list_ids) = 0;
  /// The uins whose list counts arrived.
  virtual HRESULT OnUserInfoChanged(IMVArray* uins) = 0;
  virtual HRESULT OnListInfoChanged(UINT64 list_id) = 0;
  virtual HRESULT OnListAddUser(UINT64 list_id, IMVArray* uins) = 0;
  virtual HRESULT OnListDelUser(UINT64 list_id, IMVArray* uins) = 0;

 protected:
  ~ISkribListEvt() = default;
};
