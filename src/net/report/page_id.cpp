#include "net/api/report_events.h"

namespace {

CMVStringW Combine(CMVStringW page_id, CMVStringW sub_id, char16_t separator) {
  if (page_id.empty()) return sub_id;
  if (sub_id.empty()) return page_id;
  return page_id + separator + sub_id;
}

}  // namespace

namespace ReportInfoService {

CMVStringW CombinePageId(CMVStringW page_id, CMVStringW sub_id) { return Combine(page_id, sub_id, u'_'); }

CMVStringW CombinePageIdAndSubId(CMVStringW page_id, CMVStringW sub_id) { return Combine(page_id, sub_id, u'#'); }

}  // namespace ReportInfoService
