#pragma once
// Usage reports. Pages fire ISkribPageReportEvt when they are shown; components
// fire ISkribReportDataEvt with a record from Util::Skrib::CreateReportData. The
// report services queue them and send them in batches.
//
//   Fire(&ISkribPageReportEvt::ReportInfo, DWORD{page_type});
//   Fire(&ISkribReportDataEvt::ReportData, record.get());

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"
#include "platform/services/skrib_extension_provider.h"

struct ISkribPageReportEvt : IUnknown {
  static constexpr GUID kIid = "F159AF6A-9160-4776-93A5-DFEEFE6236E8"_guid;

  /// A page of `page_type` (an ESKPAGE_TYPE) was shown. E_FAIL while the user is offline.
  virtual HRESULT ReportInfo(DWORD page_type) = 0;

 protected:
  ~ISkribPageReportEvt() = default;
};

struct ISkribReportDataEvt : IUnknown {
  static constexpr GUID kIid = "FD496195-CC19-454B-8CF6-A91D7D3B6790"_guid;

  /// Queues `record` (held by reference). E_FAIL while reports are switched off by
  /// the server or the user is offline; S_OK and nothing queued for null.
  virtual HRESULT ReportData(IMVData* record) = 0;

 protected:
  ~ISkribReportDataEvt() = default;
};

/// The page-visit service as the extension provider makes it; GetExtension hands out
/// its ISkribPageReportEvt.
struct ISkribRecordReportService : ISkribExtensionItem {
  using Parent = ISkribExtensionItem;
  static constexpr GUID kIid = "972E6E68-82D4-4470-B4E0-880ABABC7EED"_guid;

  virtual HRESULT OnInit() = 0;
  virtual HRESULT OnExit() = 0;

 protected:
  ~ISkribRecordReportService() = default;
};

/// The report-record service; GetExtension hands out its ISkribReportDataEvt.
struct ISkribReportInfoService : ISkribExtensionItem {
  using Parent = ISkribExtensionItem;
  static constexpr GUID kIid = "E4FE8F37-EBC8-4F53-9142-97E2494B22F4"_guid;

  virtual HRESULT OnInit() = 0;
  virtual HRESULT OnExit() = 0;

 protected:
  ~ISkribReportInfoService() = default;
};

namespace ReportInfoService {

/// "page_sub"; either part alone when the other is empty.
SKRIB_EXPORT CMVStringW CombinePageId(CMVStringW page_id, CMVStringW sub_id);
/// "page#sub"; either part alone when the other is empty.
SKRIB_EXPORT CMVStringW CombinePageIdAndSubId(CMVStringW page_id, CMVStringW sub_id);

}  // namespace ReportInfoService
