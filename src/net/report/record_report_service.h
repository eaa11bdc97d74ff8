#pragma once
// Page visits: every page that is shown becomes one visit record; they go to the
// report server thirty at a time, and whatever is left when the host asks at exit.

#include "core/api/events.h"
#include "net/api/report_events.h"
#include "net/report/page_visit_job.h"
#include "net/report/report_sender.h"
#include "platform/com/dispatch.h"
#include "platform/services/data_report_evt.h"

class CRecordReportService final
    : public com::Object<ISkribRecordReportService, ISkribPageReportEvt, IMVDataReportEvt, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "3EAB3AA7-CDF1-40F4-8473-5EF39110C23E"_guid;
  /// Visits that start the send.
  static constexpr DWORD kSendAt = 30;

  CRecordReportService();

  /// Hands out the ISkribPageReportEvt sink.
  HRESULT GetExtension(REFIID point, REFCLSID clsid, DWORD_PTR extra, void** out) override;
  HRESULT OnInit() override;
  HRESULT OnExit() override;
  HRESULT ReportInfo(DWORD page_type) override;
  HRESULT OnDataReport() override;

 private:
  ~CRecordReportService() override;

  Cs0x90fc::CCsJob job_;
  CReportSender sender_;
  Subscription data_report_;
};
