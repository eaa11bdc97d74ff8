#pragma once
// The messages that the user has praised, with the time of each praise, for the
// praise controls. A plug-in service; UI thread only.

#include "core/api/core.h"
#include "net/api/reply_callback.h"
#include "platform/services/skrib_service.h"

struct ISkribPraiseMsgUpdatingMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "ECE8EAAD-5181-44E5-9E26-A2EB2588ECB5"_guid;

  /// Asks the server for the user's praises and marks the messages they are about
  /// (the praised message and its root). S_FALSE when started, E_FAIL while one runs.
  virtual HRESULT UpdatePraiseMsg(DWORD reserved1, DWORD reserved2, DWORD reserved3, ISkribReplyCallback* callback) = 0;
  virtual BOOL IsPraisedMsg(UINT64 msg_id) = 0;
  /// A message marked already keeps the time of its first praise.
  virtual HRESULT AddPraisedMsg(UINT64 msg_id, DWORD time) = 0;
  virtual HRESULT RemovePraisedMsg(UINT64 msg_id) = 0;

 protected:
  ~ISkribPraiseMsgUpdatingMgr() = default;
};

inline BOOL GetPraiseMsgUpdatingMgr(ISkribPraiseMsgUpdatingMgr** out) {
  return out ? QueryServiceByIid(ISkribPraiseMsgUpdatingMgr::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
