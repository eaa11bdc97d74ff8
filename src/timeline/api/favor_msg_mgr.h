#pragma once
// The user's favourite messages: pages of them for the favourites page, and the
// ids seen so far for every place that marks a favourite. A plug-in service; UI
// thread only.

#include "net/api/reply_callback.h"
#include "platform/services/skrib_service.h"

struct ISkribFavorMsgMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "032BEC80-33D4-40C4-9B7E-D8EAA0840AFC"_guid;

  /// The next favourites: S_OK with them in *msgs, S_FALSE when they come later
  /// through `callback`, E_FAIL while a call runs or when the list is over.
  virtual HRESULT GetFavorMsg(BOOL refresh, IMVArray** msgs, ISkribReplyCallback* callback) = 0;
  virtual HRESULT IsFavorMsg(UINT64 msg_id, BOOL* favor) = 0;
  /// When the message became a favourite; E_FAIL for one that is not known as one.
  virtual HRESULT GetFavorMsgTime(UINT64 msg_id, DWORD* time) = 0;
  virtual HRESULT GetFavorMsgCount(DWORD* count) = 0;

 protected:
  ~ISkribFavorMsgMgr() = default;
};
