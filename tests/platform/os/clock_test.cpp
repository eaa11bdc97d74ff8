/*
 * Checks tick counts, calendar time and server-regulated time, mostly against a ManualClock that
 * takes the system clock's place while it lives. Advance moves its ticks and its wall time
 * together, SetWallTimeMs the wall time alone. The clock also carries the offset from UTC in
 * seconds, which turns times into local fields.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

#include "platform/os/mv_time.h"
#include "platform/os/regulated_time.h"
#include "platform/taskline/manual_clock.h"

namespace {

using Taskline::ManualClock;

TEST(TickCount, WrapsAt32BitsAndSkipsZero) {
  ManualClock clock(ManualClock::kDefaultWallMs, 0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x10 comes to 2^32, which wraps to 0 and is given as 1, so 1 stands for two
  // milliseconds running. The count of 2 is then true again: 0x10 + 1 + 1 = 0x12.
  clock.Advance(0x10);
  EXPECT_EQ(GetTickCount(), 1u);  // would be 0
  clock.Advance(1);
  EXPECT_EQ(GetTickCount(), 1u);
  clock.Advance(1);
  EXPECT_EQ(GetTickCount(), 2u);
  EXPECT_EQ(GetTickCount() - 0xFFFFFFF0u, 0x12u);  // unsigned differences still measure
}

TEST(TickCount, SystemClockIsNeverZeroAndDoesNotGoBack) {
  DWORD a = GetTickCount();
  DWORD b = GetTickCount();
  EXPECT_NE(a, 0u);
  // The difference is unsigned, so a step back would show as a huge number and fail as well.
  EXPECT_LT(b - a, 1000u);
}

struct CalendarCase {
  INT64 utc;
  INT64 offset;
  int year, month, day, hour, minute, second, day_of_week;
};

TEST(CMVTimeTest, SplitsSecondsIntoLocalCalendarFields) {
  const CalendarCase cases[] = {
      {0, 0, 1970, 1, 1, 0, 0, 0, 4},
      {1767225600, 0, 2026, 1, 1, 0, 0, 0, 4},
      {1767225600, 8 * 3600, 2026, 1, 1, 8, 0, 0, 4},
      {1767225599, 8 * 3600, 2026, 1, 1, 7, 59, 59, 4},
      {1767225600, -3600, 2025, 12, 31, 23, 0, 0, 3},
      {1709164800, 0, 2024, 2, 29, 0, 0, 0, 4},  // leap day
      {4102444799, 0, 2099, 12, 31, 23, 59, 59, 4},
      {-100, 0, 1970, 1, 1, 0, 0, 0, 4},  // before 1970: clamped
  };
  for (const CalendarCase& c : cases) {
    ManualClock clock(ManualClock::kDefaultWallMs, 1000, c.offset);
    CMVTime t(c.utc);
    SCOPED_TRACE(c.utc);
    EXPECT_EQ(t.GetYear(), c.year);
    EXPECT_EQ(t.GetMonth(), c.month);
    EXPECT_EQ(t.GetDay(), c.day);
    EXPECT_EQ(t.GetHour(), c.hour);
    EXPECT_EQ(t.GetMinute(), c.minute);
    EXPECT_EQ(t.GetSecond(), c.second);
    EXPECT_EQ(t.GetDayOfWeek(), c.day_of_week);
    // A time before 1970 has been clamped to 0, so -100 could not come back.
    if (c.utc >= 0) {
      EXPECT_EQ(CMVTime(t.ToSystemTime()).GetTime(), c.utc);
    }
  }
}

TEST(LocalTime, FollowsTheManualClock) {
  ManualClock clock(ManualClock::kDefaultWallMs + 1234, 1000, 8 * 3600);
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 2026);
  EXPECT_EQ(st.wHour, 8);
  EXPECT_EQ(st.wSecond, 1);
  EXPECT_EQ(st.wMilliseconds, 234);
  clock.Advance(60'000);
  EXPECT_EQ(CMVTime::GetCurrentTime().GetMinute(), 1);
  clock.SetWallTimeMs(0);  // the user set the system clock back; ticks go on
  EXPECT_EQ(CMVTime::GetCurrentTime().GetYear(), 1970);
  EXPECT_EQ(GetTickCount(), 61'000u);
}

TEST(RegulatedTime, FollowsTheServerOffsetOnceKnown) {
  ManualClock clock;
  const INT64 local = ManualClock::kDefaultWallMs / 1000;
  BOOL ok = TRUE;
  EXPECT_EQ(Util::Time::GetRegulatedTime(&ok), local);
  EXPECT_FALSE(ok);
  // Sets the offset to +90, so ten seconds on gives local + 100. An offset of -5 then gives local
  // + 10 - 5, and clearing it leaves the plain local + 10 with ok false again.
  Util::Time::SetServerTime(local + 90);
  clock.Advance(10'000);
  EXPECT_EQ(Util::Time::GetRegulatedTime(&ok), local + 100);
  EXPECT_TRUE(ok);
  Util::Time::SetRegulatedOffset(-5);
  EXPECT_EQ(Util::Time::GetRegulatedTime(), local + 5);
  Util::Time::ClearRegulatedOffset();
  EXPECT_EQ(Util::Time::GetRegulatedTime(&ok), local + 10);
  EXPECT_FALSE(ok);
}

}  // namespace
