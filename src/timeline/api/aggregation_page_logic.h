#pragma once
// The page of everything gathered under one message: its rebroadcasts and comments,
// 15 at a time, one list per (root id, current id). A page creates the object by the
// interface id. Callbacks are ISkribReplyCallback objects answered with -2 and
// {"arrMsgList", "n64RootID", "ddwCurTwitterId", "dwType"}. UI thread only.

#include "platform/corekit/mv_data.h"

struct ISkribAggregationAllPageLogic : IUnknown {
  static constexpr GUID kIid = "1E78D5C0-7D1C-41B7-93C8-7F3DC3E267E2"_guid;

  /// The next messages of the list; `restart` drops the list first.
  /// S_FALSE: the answer comes through `callback`; S_OK: `*msgs` holds it (empty once
  /// the server has no more); E_FAIL while the list is busy or no request could go out.
  virtual HRESULT UpdateMsg(UINT64 root_id, BOOL restart, IMVArray** msgs, IUnknown* callback, UINT64 current_id) = 0;
  virtual HRESULT RemoveLogic(UINT64 root_id, UINT64 current_id) = 0;
  /// The message type asked of the server from the next request on.
  virtual HRESULT SetMsgType(DWORD type) = 0;

 protected:
  ~ISkribAggregationAllPageLogic() = default;
};

inline constexpr CLSID kAggregationAllPageLogicClsid = "9333A477-53F6-48D4-BEFB-29D757F1A192"_guid;
/// The type asked for until SetMsgType, and the one every answer names.
inline constexpr DWORD kAggregationMsgType = 66;
