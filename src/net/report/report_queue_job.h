#pragma once
// The jobs of the usage reports: a queue of records that goes out in batches of
// a fixed size, each batch sent after the previous one succeeded. Every call of
// SendReportInfo sends a request of its own, also while one is under way.

#include "net/api/cs_job.h"

namespace ReportKey {

inline constexpr Key<ComPtr<IMVArray>> kReportInfo{u"arrReportInfo"};

}  // namespace ReportKey

/// What one kind of batch is.
struct ReportBatchKind {
  WORD command;
  WORD sub_command;
  DWORD batch_size;
  const char16_t* log_tag;
  const char16_t* log_text;  // with the batch's record count as %lu
  /// Adds the request's own fields besides the records.
  void (*fill_request)(IMVData* request);
  /// The record that the callers get, created empty.
  void (*fill_result)(IMVData* result);
};

class CReportQueueJob : public CSKCsBatJobV {
 public:
  explicit CReportQueueJob(const ReportBatchKind& kind);

  /// Queues the records of the request's "arrReportInfo" and sends the first batch
  /// of the queue. E_INVALIDARG for a null request; E_FAIL when nothing is queued.
  HRESULT SendReportInfo(IMVData* request, IMVCallbackKey* callback, DWORD* cookie);
  /// One request of up to a batch from the front of the queue; E_FAIL when empty.
  HRESULT SendData();
  DWORD Queued() const { return queue_ ? queue_->GetCount() : 0; }

 protected:
  HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) override;

 private:
  const ReportBatchKind& kind_;
  ComPtr<IMVArray> queue_;
};
