#pragma once
// A named list's message stream, walked from the newest message back, 15 ids at a
// time. It keeps no messages: each batch of {"ddwMsgId", "dwMsgTime"} goes to the
// callers waiting for it, as (-2, {"arrMsgInfo"}) or (-3, null). UI thread only.

#include "net/api/reply_callback.h"

struct ISkribListMsgArray : IUnknown {
  static constexpr GUID kIid = "57C89BCC-3AF2-4436-89D6-0F2B9CEC3013"_guid;

  virtual HRESULT Init(UINT64 list_id, DWORD unused) = 0;
  /// The newest batch. E_PENDING while a batch is on its way (the sink is not kept).
  virtual HRESULT RequestFirstPage(ISkribReplyCallback* sink) = 0;
  /// The batch older than the last one. E_FAIL while busy or at the end.
  virtual HRESULT RequestNextPage(ISkribReplyCallback* sink) = 0;
  virtual HRESULT GetDataOver(BOOL* over) = 0;
  virtual HRESULT HasMore(BOOL* more) = 0;

 protected:
  ~ISkribListMsgArray() = default;
};
