/*
 * Checks how a message time reads against a current time: minutes within the hour, then calendar
 * words, then dates. Calendar words depend on the time zone, so the table test fixes the clock to
 * UTC+8 before it builds any local time.
 */
#include "core/text/api/time_text.h"

#include <gtest/gtest.h>

#include "platform/os/mv_time.h"
#include "platform/os/regulated_time.h"
#include "platform/taskline/manual_clock.h"
#include "text_env.h"

namespace {

DWORD Local(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second = 0) {
  SYSTEMTIME t;
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return static_cast<DWORD>(CMVTime(t).GetTime());
}

std::u16string TimeText(DWORD msg, DWORD now) {
  CMVBSTR out;
  FormatMsgTimeText(msg, out, now);
  return out.Str();
}

TEST(TimeText, ReadsRelativeToNow) {
  skrib_test::TextEnv env;
  Taskline::ManualClock clock(Taskline::ManualClock::kDefaultWallMs, 1000, 8 * 3600);  // calendar days in UTC+8
  const DWORD noon = Local(2026, 3, 15, 12, 0);
  // Below one hour only the difference counts; from 3600 seconds on, the calendar day decides.
  // "Yesterday" needs the same month, so 22:50 on 31 January seen at 00:10 the next day shows its
  // date. A message from another year shows the full date without the hour.
  struct {
    DWORD msg, now;
    std::u16string want;
  } cases[] = {
      {noon, noon, u"Just now"},
      {noon + 500, noon, u"Just now"},  // from the future
      {noon - 59, noon, u"Just now"},
      {noon - 60, noon, u"1 min ago"},
      {noon - 3599, noon, u"59 min ago"},
      {noon - 3600, noon, u"Today 11:00"},
      {Local(2026, 3, 15, 0, 5), noon, u"Today 00:05"},
      {Local(2026, 3, 14, 23, 59), noon, u"Yesterday 23:59"},
      {Local(2026, 3, 13, 9, 7), noon, u"03-13 09:07"},
      // The last day of the previous month is no "yesterday"; the gap is over an hour.
      {Local(2026, 1, 31, 22, 50), Local(2026, 2, 1, 0, 10), u"01-31 22:50"},
      {Local(2025, 12, 31, 23, 0), Local(2026, 1, 1, 0, 30), u"2025-12-31"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeText(c.msg, c.now), c.want) << c.msg << " at " << c.now;
}

TEST(TimeText, NowZeroTakesTheRegulatedTime) {
  skrib_test::TextEnv env;
  Taskline::ManualClock clock;
  // Passing 0 as now makes the formatter fetch this same time itself, so 120 seconds earlier reads
  // as 2 minutes.
  DWORD now = static_cast<DWORD>(Util::Time::GetRegulatedTime());
  EXPECT_EQ(TimeText(now - 120, 0), u"2 min ago");
}

}  // namespace
