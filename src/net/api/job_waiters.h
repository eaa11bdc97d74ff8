#pragma once
// What every job keeps of the request in flight: its callback key (0 while
// idle), the caller's callback and the sinks that joined it.

#include "core/api/export.h"
#include "net/api/callback_key_table.h"

class SKRIB_EXPORT CSKJobWaiters {
 public:
  CSKJobWaiters() = default;
  CSKJobWaiters(const CSKJobWaiters&) = delete;
  CSKJobWaiters& operator=(const CSKJobWaiters&) = delete;
  virtual ~CSKJobWaiters() = default;

  /// Joins the request in flight, to hear before its caller; FALSE (nothing done) while idle.
  BOOL AddSink(IMVCallbackKey* sink);
  /// FALSE while idle.
  BOOL RemoveSink(IMVCallbackKey* sink);
  BOOL IsWorking() const { return key_ != 0 ? TRUE : FALSE; }
  /// The key of the request in flight; 0 while idle.
  DWORD GetKey() const { return key_; }

 protected:
  /// Takes a new callback key and makes `caller` (may be null) the one to answer.
  DWORD StartWaiting(IMVCallbackKey* caller);
  /// Goes idle, then answers the joined sinks in order and the caller last, with
  /// (result, key, data). The job may be gone when this returns: nothing of it is
  /// touched after the first call.
  void FinishWaiting(LONG result, IMVData* data);

 private:
  DWORD key_ = 0;
  ComPtr<IMVCallbackKey> caller_;
  CCallbackKeyTable sinks_;
};
