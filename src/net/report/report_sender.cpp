#include "net/report/report_sender.h"

#include "core/api/log.h"

namespace {

constexpr DWORD kSendDelayMs = 10;
constexpr DWORD kSendTimer = 0;
constexpr char16_t kTag[] = u"Skrib|RecordReport";

}  // namespace

CReportSender::CReportSender(CReportQueueJob& job, DWORD threshold, const ReportServiceTexts& texts)
    : job_(job),
      threshold_(threshold),
      texts_(texts),
      queue_(Util::Data::CreateMVArray()),
      timer_([this](DWORD) { OnTimer(); }),
      callback_(this) {
  if (callback_.get()) callback_->SetHandler(&CReportSender::OnCallback);
}

// Records still queued go with the service.
CReportSender::~CReportSender() { timer_.Reset(); }

void CReportSender::Add(IMVData* record) {
  if (!queue_ || !record) return;
  queue_->Append(ComPtr<IMVData>(record));
  if (queue_->GetCount() >= threshold_) timer_.SetTimeout(kSendDelayMs, kSendTimer);
}

void CReportSender::SendAll() {
  if (Queued() == 0) return;
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  if (!records || !request) return;
  queue_->AppendTo(records.get());
  queue_->Clear();
  request->Set(ReportKey::kReportInfo, records);
  job_.SendReportInfo(request.get(), callback_.get(), nullptr);
}

void CReportSender::OnDataReport() {
  SKLOG(3, kTag, texts_.on_data_report);
  SendAll();
}

void CReportSender::OnTimer() {
  timer_.Erase(kSendTimer);
  SendAll();
}

// Records of a failed or timed-out batch are not sent again.
HRESULT CReportSender::OnCallback(LONG result, UINT_PTR, IMVData*) {
  SKLOG(3, kTag, texts_.on_callback, result);
  return S_OK;
}
