/*
 * Packs a text and seven words into one record and passes it to the report service, or logs and
 * drops it when that service isn't running.
 */
#include "ui/shell/api/data_report.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "platform/services/rb_data_report.h"

namespace shell {

void SendRBDataReport(DWORD report_id, const char16_t* text, WORD w1, WORD w2, WORD w3, WORD w4, WORD w5, WORD w6,
                      WORD w7) {
  // Must outlive the Report call, because the record borrows its pointer; null text becomes empty.
  CMVBSTR owned(text ? text : u"");
  const RBDataReportRecord record{owned.get(), {w1, w2, w3, w4, w5, w6, w7}};
  auto service = Util::Core::GetService<IRBDataReport>();
  if (!service) {
    SKLOG(3, u"RBDataReport", u"%s", CMVStringW(u"RBDataReport Service NOT Start!"));
    return;
  }
  service->Report(report_id, &record);
}

}  // namespace shell
