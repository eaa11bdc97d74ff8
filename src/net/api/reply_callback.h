#pragma once
// The two-value callback of one operation: a result code and the result record.

#include "platform/corekit/callback_key.h"

struct ISkribReplyCallback : IUnknown {
  static constexpr GUID kIid = "D6B6842B-C5CA-4516-A4A2-3C90C5FD4C44"_guid;

  /// `result` is one of the CALLBACK_RESULT_ codes as a rule; `data` may be null.
  virtual HRESULT OnReply(LONG result, IMVData* data) = 0;

 protected:
  ~ISkribReplyCallback() = default;
};
