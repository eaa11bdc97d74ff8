#pragma once
// One named list: its id, members, followers, messages and attributes. The list
// objects belong to the named-list manager (GetList). UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

struct ISkribList : IUnknown {
  static constexpr GUID kIid = "6126B7D9-403D-4082-B73D-70F0C1210E9A"_guid;

  virtual HRESULT SetListId(UINT64 list_id, DWORD unused) = 0;
  virtual HRESULT GetListId(UINT64* out) = 0;
  virtual HRESULT AddUsers(IMVArray* uins, IUnknown* sink) = 0;
  virtual HRESULT DelUsers(IMVArray* uins, IUnknown* sink) = 0;
  virtual HRESULT GetUserArray(IUnknown** out) = 0;
  virtual HRESULT GetFollowArray(IUnknown** out) = 0;
  virtual HRESULT GetMsgArray(IUnknown** out) = 0;
  virtual HRESULT QueryListInfo(DWORD attributes, IUnknown* sink) = 0;
  virtual HRESULT ChangeShareCount(DWORD value, BOOL add, IUnknown* sink) = 0;
  virtual HRESULT ModifyList(IMVData* data, IUnknown* sink) = 0;
  /// The getters answer E_FAIL while the list's field is not known.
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

 protected:
  ~ISkribList() = default;
};
