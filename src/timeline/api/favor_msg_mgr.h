#pragma once
// The user's favourite messages: pages of them for the favourites page, and the
// ids seen so far for every place that marks a favourite. A plug-in service; UI
// thread only.

#include "core/api/core.h"
#include "net/api/reply_callback.h"
#include "platform/services/skrib_service.h"

struct ISkribFavorMsgMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "032BEC80-33D4-40C4-9B7E-D8EAA0840AFC"_guid;

  /// The next favourites: S_OK with them in *msgs, S_FALSE when they come later
  /// through `callback`, E_FAIL while a call runs or when the list is over.
  virtual HRESULT GetFavorMsg(BOOL refresh, IMVArray** msgs, ISkribReplyCallback* callback) = 0;
  virtual HRESULT IsFavorMsg(UINT64 msg_id, BOOL* favor) = 0;
  /// When the message became a favourite (0xFFFFFFFF: collected in this run and not
  /// listed since); E_FAIL for one that is not known as one.
  virtual HRESULT GetFavorMsgTime(UINT64 msg_id, DWORD* time) = 0;
  virtual HRESULT GetFavorMsgCount(DWORD* count) = 0;

 protected:
  ~ISkribFavorMsgMgr() = default;
};

/// A favourite collected in this run whose time no page has told yet.
inline constexpr DWORD kFavorTimeUnknown = 0xFFFFFFFF;
/// The count of favourites before the server has told it.
inline constexpr DWORD kFavorCountUnknown = 0xFFFFFFFF;

/// Key of a favourites page: the message records.
inline constexpr Key<ComPtr<IMVArray>> kFavorMsgList{u"arrMsgList"};
/// Set on each record of a page: when it became a favourite.
inline constexpr Key<DWORD> kFavorAddTime{u"dwMsgAddFavorTime"};

/// Changes of the known favourites; each array holds UINT64 message ids.
struct ISkribFavorMsgEvt : IUnknown {
  static constexpr GUID kIid = "32709BAB-FAB6-4566-8BDF-C68CE4DCDBFE"_guid;

  virtual HRESULT OnAddFavorMsgSucceed(IMVArray* msg_ids) = 0;
  virtual HRESULT OnRemoveFavorMsgSucceed(IMVArray* msg_ids) = 0;
  /// A page of the list brought ids not known before.
  virtual HRESULT OnFavorMsgIdUpdate(IMVArray* msg_ids) = 0;

 protected:
  ~ISkribFavorMsgEvt() = default;
};

inline BOOL GetFavorMsgMgr(ISkribFavorMsgMgr** out) {
  return out ? QueryServiceByIid(ISkribFavorMsgMgr::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
