#include "core/api/events.h"
#include "core/api/report_evt.h"

void FireReport(LPCWSTR report_id) { FireNamed(u"OnReport", &ILWReportEvt::OnReport, report_id); }
