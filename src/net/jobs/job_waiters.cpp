#include "net/api/job_waiters.h"

#include "net/api/cmd_data.h"

BOOL CSKJobWaiters::AddSink(IMVCallbackKey* sink) {
  if (key_ == 0) return FALSE;
  sinks_.Add(key_, sink);
  return TRUE;
}

BOOL CSKJobWaiters::RemoveSink(IMVCallbackKey* sink) {
  if (key_ == 0) return FALSE;
  sinks_.RemoveSink(key_, sink);
  return TRUE;
}

DWORD CSKJobWaiters::StartWaiting(IMVCallbackKey* caller) {
  key_ = SKNetwork::API::GetNewCallbackKey();
  caller_ = caller;
  return key_;
}

void CSKJobWaiters::FinishWaiting(LONG result, IMVData* data) {
  // Everything the answers need is taken out first: a callback may destroy the job.
  const DWORD key = std::exchange(key_, 0);
  ComPtr<IMVCallbackKey> caller = std::move(caller_);
  const CCallbackKeyTable::Waiters sinks = sinks_.Take(key);
  ComPtr<IMVData> record(data);
  for (const ComPtr<IMVCallbackKey>& sink : sinks) sink->OnCallback(result, key, record.get());
  if (caller) caller->OnCallback(result, key, record.get());
}
