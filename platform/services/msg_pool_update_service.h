#pragma once
// The host's message pool: asks the server again for messages that changed, so
// that their counts and marks come back. UI thread only.

#include "platform/corekit/mv_data.h"

struct IHostMsgPoolUpdateService : IUnknown {
  static constexpr GUID kIid = "3E7FF1A1-84DE-4526-8844-E70895B9B789"_guid;

  /// `ids` holds UINT64 message ids; `flags` 0.
  virtual HRESULT UpdateMsgs(IMVArray* ids, DWORD flags) = 0;

 protected:
  ~IHostMsgPoolUpdateService() = default;
};
