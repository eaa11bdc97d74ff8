#include "net/report/record_report_service.h"

#include <string>

#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/scene_data.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"

SKRIB_OBJECT_ENTRY(CRecordReportService);

namespace {

constexpr char16_t kTag[] = u"Skrib|RecordReport";
constexpr WORD kNoTlv = 0;

constexpr ReportServiceTexts kTexts{
    u"CRecordReportService::OnDataReport 退出上报",
    u"CRecordReportService::OnCallback 发包后返回结果nResult=%d",
};

std::u16string Decimal(DWORD n) {
  const std::string text = std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

CRecordReportService::CRecordReportService()
    : sender_(job_, kSendAt, kTexts), data_report_(Listen<IMVDataReportEvt>(this)) {
  SKLOG(3, kTag, u"CRecordReportService::CRecordReportService 构造方法");
}

CRecordReportService::~CRecordReportService() {
  SKLOG(3, kTag, u"CRecordReportService::CRecordReportService 析构方法");
  data_report_.End();
}

HRESULT CRecordReportService::GetExtension(REFIID, REFCLSID, DWORD_PTR, void** out) {
  if (!out) return E_POINTER;
  ISkribPageReportEvt* sink = this;
  sink->AddRef();
  *out = sink;
  return S_OK;
}

HRESULT CRecordReportService::OnInit() {
  SKLOG(3, kTag, u"CRecordReportService::OnInit 方法");
  return S_OK;
}

HRESULT CRecordReportService::OnExit() {
  SKLOG(3, kTag, u"CRecordReportService::OnExit 方法");
  return S_OK;
}

HRESULT CRecordReportService::ReportInfo(DWORD page_type) {
  if (IsSelfOffline()) return E_FAIL;
  ComPtr<IMVData> visit = Util::Data::CreateMVData();
  if (!visit) return E_FAIL;
  DWORD ip = 0;
  Util::Network::GetLocalIP(&ip, 0);
  const DWORD time = static_cast<DWORD>(GetRegulatedTime());
  visit->Set(PageVisitKey::kUin, Util::Contact::GetSelfUin());
  visit->Set(PageVisitKey::kClientIp, ip);
  visit->Set(ReportKey::kPageUrl, Decimal(page_type));
  visit->Set(PageVisitKey::kType, Cs0x90fc::kVisitType);
  visit->Set(PageVisitKey::kTlvNum, kNoTlv);
  visit->Set(PageVisitKey::kResvTlv, std::u16string());
  visit->Set(ReportKey::kPageTime, time);
  SKLOG(3, kTag, u"CRecordReportService::ReportInfo 添加一条记录,页面ID号=%d,访问页面时间= %lu",
        static_cast<INT>(page_type), time);
  sender_.Add(visit.get());
  return S_OK;
}

HRESULT CRecordReportService::OnDataReport() {
  sender_.OnDataReport();
  return S_OK;
}
