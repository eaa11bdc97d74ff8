#pragma once
// The callback through which a manager answers one waiting caller.

#include "platform/corekit/mv_data.h"

/// Result codes handed to callback keys.
inline constexpr LONG CALLBACK_RESULT_SUCCEED = -2;
inline constexpr LONG CALLBACK_RESULT_FAILED = -3;
inline constexpr LONG CALLBACK_RESULT_TIMEOUT = -5;

struct IMVCallbackKey : IUnknown {
  static constexpr GUID kIid = "44026A74-80D4-4C97-9227-F27EC43D5C0E"_guid;

  /// `key` is what the caller waits under: a number (a cookie) or, for tables keyed
  /// by text, the address of that text, valid during the call; hence pointer-sized.
  /// `data` may be null. The result is ignored.
  virtual HRESULT OnCallback(LONG result, UINT_PTR key, IMVData* data) = 0;

 protected:
  ~IMVCallbackKey() = default;
};
