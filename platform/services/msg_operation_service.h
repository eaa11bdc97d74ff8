#pragma once
// The host's operations on microblog messages for its own windows: collect a
// message, drop it from the collection, delete a private message. Each answers
// through its callback key, later and never inside the call. UI thread only.

#include "platform/corekit/callback_key.h"

struct IHostMsgOperationService : IUnknown {
  static constexpr GUID kIid = "9F49238C-6F61-4FCB-BFE9-C950315A41F4"_guid;

  virtual HRESULT AddFavorMsg(UINT64 msg_id, IMVCallbackKey* callback) = 0;
  virtual HRESULT RemoveFavorMsg(UINT64 msg_id, IMVCallbackKey* callback) = 0;
  virtual HRESULT DeletePrivateMsg(UINT64 msg_id) = 0;

 protected:
  ~IHostMsgOperationService() = default;
};
