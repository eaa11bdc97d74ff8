#include "core/text/api/time_text.h"

#include "core/api/environment.h"
#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "platform/os/mv_time.h"

namespace {

constexpr DWORD kMinute = 60;
constexpr DWORD kHour = 3600;

CMVStringW DayAndClock(const char16_t* day_id, const CMVTime& t) {
  CMVStringW text;
  text.Format(u"%s %02u:%02u", LoadPluginString(day_id).c_str(), static_cast<unsigned>(t.GetHour()),
              static_cast<unsigned>(t.GetMinute()));
  return text;
}

CMVStringW TimeText(DWORD msg_time, DWORD now) {
  DWORD gap = now - msg_time;
  if (gap < kMinute || now <= msg_time) return LoadPluginString(u"SkribItem_Now");
  if (gap < kHour) {
    CFmtString fmt;
    fmt.PropertyDWord(u"MINUTE", gap / kMinute, u"%u");
    return fmt.DoFormat(LoadPluginString(u"SkribItem_Minute"));
  }
  CMVTime msg(static_cast<INT64>(msg_time));
  CMVTime current(static_cast<INT64>(now));
  bool same_month = msg.GetMonth() == current.GetMonth() && msg.GetYear() == current.GetYear();
  if (same_month && msg.GetDay() == current.GetDay()) return DayAndClock(u"SkribItem_Today", msg);
  if (same_month && current.GetDay() == msg.GetDay() + 1) return DayAndClock(u"SkribItem_Yesterday", msg);
  CMVStringW text;
  if (msg.GetYear() != current.GetYear()) {
    text.Format(u"%04u-%02u-%02u", static_cast<unsigned>(msg.GetYear()), static_cast<unsigned>(msg.GetMonth()),
                static_cast<unsigned>(msg.GetDay()));
  } else {
    text.Format(u"%02u-%02u %02u:%02u", static_cast<unsigned>(msg.GetMonth()), static_cast<unsigned>(msg.GetDay()),
                static_cast<unsigned>(msg.GetHour()), static_cast<unsigned>(msg.GetMinute()));
  }
  return text;
}

}  // namespace

void FormatMsgTimeText(DWORD msg_time, CMVBSTR& out, DWORD now) {
  if (now == 0) now = static_cast<DWORD>(GetRegulatedTime());
  out = CMVBSTR(TimeText(msg_time, now));
}
