#pragma once
// Calendar fields of a time given in seconds since 1970 UTC, in local time.
//
//   CMVTime t(static_cast<INT64>(msg_time));
//   if (t.GetYear() != CMVTime(GetRegulatedTime()).GetYear()) ...

#include "platform/corekit/export.h"
#include "platform/os/clock.h"

class COREKIT_EXPORT CMVTime {
 public:
  /// The current wall time.
  static CMVTime GetCurrentTime();

  /// `utc_seconds` before 1970 or after the year 9999 are clamped to those ends.
  explicit CMVTime(INT64 utc_seconds);
  CMVTime(const SYSTEMTIME& local);

  INT64 GetTime() const { return utc_seconds_; }
  int GetYear() const { return year_; }
  int GetMonth() const { return month_; }
  int GetDay() const { return day_; }
  int GetHour() const { return hour_; }
  int GetMinute() const { return minute_; }
  int GetSecond() const { return second_; }
  /// 0 = Sunday.
  int GetDayOfWeek() const { return day_of_week_; }
  SYSTEMTIME ToSystemTime() const;

  friend bool operator==(const CMVTime& a, const CMVTime& b) { return a.utc_seconds_ == b.utc_seconds_; }

 private:
  void Split();

  INT64 utc_seconds_ = 0;
  int year_ = 1970;
  int month_ = 1;
  int day_ = 1;
  int hour_ = 0;
  int minute_ = 0;
  int second_ = 0;
  int day_of_week_ = 4;
};
