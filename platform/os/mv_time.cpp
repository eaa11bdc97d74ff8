/*
 * Converts between UTC seconds and local calendar fields. Both constructors first settle
 * utc_seconds_, clamped to its range, and then call Split, which fills the cached fields from it.
 * The fields therefore keep the local offset that applied when the object was built.
 */
#include "platform/os/mv_time.h"

#include <algorithm>

namespace {

constexpr INT64 kSecondsPerDay = 86400;
// 9999-12-31 23:59:59 UTC.
constexpr INT64 kLastSecond = 253402300799;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
constexpr INT64 DaysFromCivil(INT64 y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before. For 2000-03-01, era is 5 and doe is 0, so the result is 5 * 146097 - 719468 =
  // 11017.
  y -= m <= 2;
  const INT64 era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<INT64>(doe) - 719468;
}

struct Civil {
  INT64 year;
  unsigned month;
  unsigned day;
};

constexpr Civil CivilFromDays(INT64 z) {
  z += 719468;
  const INT64 era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days before dividing. On the last day of an era, doe =
  // 146096 gives (146096 - 100 + 4 - 1) / 365 = 399; without the final term it would be 400, a
  // year too many.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<INT64>(yoe) + era * 400 + (m <= 2), m, d};
}

static_assert(DaysFromCivil(2000, 3, 1) == 11017);
static_assert(CivilFromDays(11017).year == 2000);

// Rounds down for a positive `b`. West of UTC, times early in 1970 are negative locally: -3600
// must give day -1 with 82800 seconds left, which is 23:00 on 1969-12-31.
INT64 FloorDiv(INT64 a, INT64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

CMVTime CMVTime::GetCurrentTime() { return CMVTime(os::WallTimeSeconds()); }

CMVTime::CMVTime(INT64 utc_seconds) : utc_seconds_(std::clamp<INT64>(utc_seconds, 0, kLastSecond)) { Split(); }

// A day past the month's end rolls over, as Split recomputes the fields: February 31, 2001 becomes
// March 3. The given day of the week is ignored.
CMVTime::CMVTime(const SYSTEMTIME& local) {
  const INT64 local_seconds =
      DaysFromCivil(local.wYear, std::clamp<WORD>(local.wMonth, 1, 12), std::clamp<WORD>(local.wDay, 1, 31)) *
          kSecondsPerDay +
      local.wHour * 3600 + local.wMinute * 60 + local.wSecond;
  // The offset depends on the instant; a second look settles days when it changes.
  INT64 utc = local_seconds - os::LocalUtcOffset(local_seconds);
  // Say the offset goes from +1 h to +2 h at 01:00 UTC. Local 01:30 is first looked up as 01:30
  // UTC, giving +2 h and 23:30; the offset there is +1 h, which gives the right 00:30.
  utc = local_seconds - os::LocalUtcOffset(utc);
  utc_seconds_ = std::clamp<INT64>(utc, 0, kLastSecond);
  Split();
}

void CMVTime::Split() {
  const INT64 local = utc_seconds_ + os::LocalUtcOffset(utc_seconds_);
  const INT64 days = FloorDiv(local, kSecondsPerDay);
  const INT64 rest = local - days * kSecondsPerDay;
  const Civil c = CivilFromDays(days);
  year_ = static_cast<int>(c.year);
  month_ = static_cast<int>(c.month);
  day_ = static_cast<int>(c.day);
  hour_ = static_cast<int>(rest / 3600);
  minute_ = static_cast<int>(rest / 60 % 60);
  second_ = static_cast<int>(rest % 60);
  // 1970-01-01 was a Thursday.
  day_of_week_ = static_cast<int>(((days % 7) + 7 + 4) % 7);
}

SYSTEMTIME CMVTime::ToSystemTime() const {
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(year_);
  st.wMonth = static_cast<WORD>(month_);
  st.wDayOfWeek = static_cast<WORD>(day_of_week_);
  st.wDay = static_cast<WORD>(day_);
  st.wHour = static_cast<WORD>(hour_);
  st.wMinute = static_cast<WORD>(minute_);
  st.wSecond = static_cast<WORD>(second_);
  return st;
}
