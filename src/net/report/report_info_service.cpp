#include "net/report/report_info_service.h"

#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/scene_data.h"
#include "platform/services/control_bits.h"

SKRIB_OBJECT_ENTRY(CReportInfoService);

namespace {

constexpr char16_t kTag[] = u"Skrib|RecordReport";

constexpr ReportServiceTexts kTexts{
    u"CReportInfoService::OnDataReport 退出上报",
    u"CReportInfoService::OnCallback 发包后返回结果nResult=%d",
};

}  // namespace

CReportInfoService::CReportInfoService()
    : sender_(job_, kSendAt, kTexts), data_report_(Listen<IMVDataReportEvt>(this)) {
  SKLOG(3, kTag, u"CReportInfoService::CReportInfoService 构造方法");
}

CReportInfoService::~CReportInfoService() {
  SKLOG(3, kTag, u"CReportInfoService::CReportInfoService 析构方法");
  data_report_.End();
}

HRESULT CReportInfoService::GetExtension(REFIID, REFCLSID, DWORD_PTR, void** out) {
  if (!out) return E_POINTER;
  ISkribReportDataEvt* sink = this;
  sink->AddRef();
  *out = sink;
  return S_OK;
}

HRESULT CReportInfoService::OnInit() {
  SKLOG(3, kTag, u"CReportInfoService::OnInit 方法");
  return S_OK;
}

HRESULT CReportInfoService::OnExit() {
  SKLOG(3, kTag, u"CReportInfoService::OnExit 方法");
  return S_OK;
}

HRESULT CReportInfoService::ReportData(IMVData* record) {
  if (!Util::Misc::IsServerControlBitOn(kCtrlBitReports) || IsSelfOffline()) return E_FAIL;
  if (!record) return S_OK;
  const std::u16string page = record->Value(ReportKey::kPageUrl);
  const std::u16string value = record->Value(ReportKey::kAttrValue);
  SKLOG(3, u"CReportInfoService::ReportData", u" ID号=%s,时间= %lu,上报类型=%d，上报值=%s,上报ID=%lu,", page.c_str(),
        record->Value(ReportKey::kPageTime), static_cast<INT>(record->Value(ReportKey::kAttrType)), value.c_str(),
        record->Value(ReportKey::kAttrId));
  sender_.Add(record);
  return S_OK;
}

HRESULT CReportInfoService::OnDataReport() {
  sender_.OnDataReport();
  return S_OK;
}
