#pragma once
// Report records: records that components build go to the report server forty at
// a time, while the server allows reports, and whatever is left at exit.

#include "core/api/events.h"
#include "net/api/report_events.h"
#include "net/report/report_record_job.h"
#include "net/report/report_sender.h"
#include "platform/com/dispatch.h"
#include "platform/services/data_report_evt.h"

class CReportInfoService final
    : public com::Object<ISkribReportInfoService, ISkribReportDataEvt, IMVDataReportEvt, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "ABC3E0BD-426F-4668-8734-81036095DB02"_guid;
  /// Records that start the send.
  static constexpr DWORD kSendAt = 40;

  CReportInfoService();

  /// Hands out the ISkribReportDataEvt sink.
  HRESULT GetExtension(REFIID point, REFCLSID clsid, DWORD_PTR extra, void** out) override;
  HRESULT OnInit() override;
  HRESULT OnExit() override;
  HRESULT ReportData(IMVData* record) override;
  HRESULT OnDataReport() override;

 private:
  ~CReportInfoService() override;

  Cs0x919a::CCsJob job_;
  CReportSender sender_;
  Subscription data_report_;
};
