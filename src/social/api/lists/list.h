#pragma once
// One named list: its id, members, followers, messages and attributes. The list
// objects belong to the named-list manager (GetList): one object a list id for the
// whole run. Sinks may be null and hear (result, record) once a request.
// UI thread only.

#include "net/api/reply_callback.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "social/api/lists/list_array.h"
#include "social/api/lists/list_msg_array.h"

struct ISkribList : IUnknown {
  static constexpr GUID kIid = "6126B7D9-403D-4082-B73D-70F0C1210E9A"_guid;

  virtual HRESULT SetListId(UINT64 list_id, DWORD unused) = 0;
  virtual HRESULT GetListId(UINT64* out) = 0;
  /// Sends the uins (DWORD); OnListAddUser names the ones the server took.
  virtual HRESULT AddUsers(IMVArray* uins, ISkribReplyCallback* sink) = 0;
  virtual HRESULT DelUsers(IMVArray* uins, ISkribReplyCallback* sink) = 0;
  /// The list's own arrays, made on first demand; the caller gets a reference.
  virtual HRESULT GetUserArray(ISkribListArray** out) = 0;
  virtual HRESULT GetFollowArray(ISkribListArray** out) = 0;
  virtual HRESULT GetMsgArray(ISkribListMsgArray** out) = 0;
  /// Fetches the attributes of `attributes` ("dwAttrFlag" bits) into this object.
  virtual HRESULT QueryListInfo(DWORD attributes, ISkribReplyCallback* sink) = 0;
  virtual HRESULT ChangeShareCount(DWORD value, BOOL add, ISkribReplyCallback* sink) = 0;
  /// `data` carries "strListName", "strListDesc", "strListTag", "bPrivateList".
  virtual HRESULT ModifyList(IMVData* data, ISkribReplyCallback* sink) = 0;
  /// The getters answer E_FAIL while the list's field is not known; a null pointer only tests.
  virtual HRESULT GetCreateUin(DWORD* out) = 0;
  virtual HRESULT GetUserCount(DWORD* out) = 0;
  virtual HRESULT GetFansCount(DWORD* out) = 0;
  virtual HRESULT GetCreateTime(DWORD* out) = 0;
  virtual HRESULT GetModifyTime(DWORD* out) = 0;
  virtual HRESULT GetStatus(DWORD* out) = 0;
  virtual HRESULT GetShareCount(DWORD* out) = 0;
  virtual HRESULT GetMsgFilter(DWORD* out) = 0;
  /// A new copy that the caller frees.
  virtual HRESULT GetListName(BSTR* out) = 0;
  virtual HRESULT GetListDesc(BSTR* out) = 0;
  /// Tags separated by blanks or semicolons.
  virtual HRESULT GetListTag(BSTR* out) = 0;
  /// The "dwAttrFlag" bits of the attributes not known yet.
  virtual HRESULT GetMissingInfoFlag(DWORD* out) = 0;
  /// Between the two, member changes fire OnListInfoChanged once, at the unlock.
  virtual HRESULT LockRaiseInfoChangedExt() = 0;
  virtual HRESULT UnLockRaiseInfoChangedExt() = 0;

 protected:
  ~ISkribList() = default;
};

/// How replies and other components set a list's attributes.
struct ISkribListInfo : IUnknown {
  static constexpr GUID kIid = "E1E6071C-F8BF-4492-B226-842F359220A2"_guid;

  /// Applies the attribute keys the record holds, then fires OnListInfoChanged.
  virtual HRESULT SetListInfo(IMVData* record) = 0;

 protected:
  ~ISkribListInfo() = default;
};
