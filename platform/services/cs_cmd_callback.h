#pragma once
// The sink that the command channel answers.

#include "platform/corekit/mv_data.h"

/// Receives the outcome of one request: exactly one of the two calls, on the UI
/// thread, after SendCmd has returned.
struct ICsCmdCallback : IUnknown {
  static constexpr GUID kIid = "FB5B41B8-E2C2-4239-98B6-98ECD5C009D3"_guid;

  /// `reply` was decoded by the request's codec; when the bytes broke off it holds
  /// the fields read before the break. `request` is the very record that was sent.
  virtual HRESULT OnRecvReply(IMVData* reply, IMVData* request) = 0;
  /// No reply came in time, or the connection failed under the request.
  virtual HRESULT OnTimeOut(IMVData* request) = 0;

 protected:
  ~ICsCmdCallback() = default;
};
