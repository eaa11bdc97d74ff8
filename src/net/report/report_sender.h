#pragma once
// What the two report services share: the records in memory, the short timer
// that sends them once enough are queued, and the hand-over to their job.

#include "net/api/cs_callback_sink.h"
#include "net/report/report_queue_job.h"
#include "platform/taskline/callback_sink.h"

/// The log texts of one service, each naming it.
struct ReportServiceTexts {
  const char16_t* on_data_report;
  const char16_t* on_callback;  // with the result as %d
};

class CReportSender {
 public:
  CReportSender(CReportQueueJob& job, DWORD threshold, const ReportServiceTexts& texts);
  ~CReportSender();
  CReportSender(const CReportSender&) = delete;
  CReportSender& operator=(const CReportSender&) = delete;

  /// Queues `record`; once `threshold` are queued the queue goes out shortly after.
  void Add(IMVData* record);
  /// Hands every queued record to the job now.
  void SendAll();
  /// The host asks for pending reports (at exit).
  void OnDataReport();
  DWORD Queued() const { return queue_ ? queue_->GetCount() : 0; }

 private:
  HRESULT OnCallback(LONG result, UINT_PTR key, IMVData* data);
  void OnTimer();

  CReportQueueJob& job_;
  const DWORD threshold_;
  const ReportServiceTexts& texts_;
  ComPtr<IMVArray> queue_;
  MVTimer::CallbackSink timer_;
  CCallbackSinkHolder<CallbackKeySink<CReportSender>> callback_;
};
