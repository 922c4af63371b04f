// Local date and time for DOS and the BIOS; see clock.h.
#include "platform/clock.h"

#include <ctime>

namespace kv::pc {
namespace {

// Computes local time as one count of microseconds since 1970: a base fixed at construction, plus
// the time elapsed since then, plus a shift. Elapsed time comes from the steady clock or, in
// virtual mode, from a counter that reads and advance push on. Reading splits the sum into
// calendar fields; setting the date or time changes only the shift, so the clock keeps running
// from the new value.
constexpr int64_t kUsPerSecond = 1'000'000;
constexpr int64_t kUsPerDay = 86'400 * kUsPerSecond;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 by 7 gives -1, not
// 0. Times before 1970 thus fall on the right day.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t to_local_us(const DateTime& t) {
  int64_t days = days_from_civil(t.year, t.month, t.day);
  int64_t seconds = days * 86'400 + t.hour * 3600 + t.minute * 60 + t.second;
  return seconds * kUsPerSecond + t.hundredths * 10'000;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month must already be known to be 1 to 12, since it indexes the table.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

int64_t days_from_civil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day at the end of the year. For 1970-01-01,
  // y is 1969, era 4, yoe 369 and doy 306; doe is then 135080, and 4 * 146097 + 135080 - 719468 =
  // 0.
  int64_t y = month <= 2 ? year - 1 : year;
  int64_t era = floor_div(y, 400);
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  int64_t era = floor_div(days, 146097);
  int64_t doe = days - era * 146097;
  // The corrections take out the leap days gathered so far in the 400-year era, so that dividing
  // by 365 gives the right year.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

Clock::Clock(std::optional<DateTime> start, bool virtual_time)
    : virtual_(virtual_time), boot_(std::chrono::steady_clock::now()) {
  if (start) {
    base_us_ = to_local_us(*start);
  } else {
    std::time_t host = std::time(nullptr);
    std::tm local{};
    localtime_r(&host, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    base_us_ = to_local_us(t);
  }
}

int64_t Clock::local_microseconds() {
  int64_t elapsed;
  if (virtual_) {
    // This step is 10,000 microseconds, so two reads in a row differ by one hundredth even when
    // nothing else moves the clock.
    virtual_elapsed_us_ += 10'000;
    elapsed = virtual_elapsed_us_;
  } else {
    elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - boot_).count();
  }
  return base_us_ + shift_us_ + elapsed;
}

DateTime Clock::now() {
  int64_t us = local_microseconds();
  int64_t days = floor_div(us, kUsPerDay);
  int64_t in_day = us - days * kUsPerDay;
  DateTime t;
  civil_from_days(days, t.year, t.month, t.day);
  t.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  t.hour = static_cast<int>(in_day / (3600 * kUsPerSecond));
  t.minute = static_cast<int>(in_day / (60 * kUsPerSecond) % 60);
  t.second = static_cast<int>(in_day / kUsPerSecond % 60);
  t.hundredths = static_cast<int>(in_day / 10'000 % 100);
  return t;
}

void Clock::advance(std::chrono::microseconds amount) {
  if (virtual_) virtual_elapsed_us_ += amount.count();
}

bool Clock::set_date(int year, int month, int day) {
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) {
    return false;
  }
  DateTime current = now();
  DateTime wanted = current;
  wanted.year = year;
  wanted.month = month;
  wanted.day = day;
  // Both values carry the same time of day, so the shift changes by whole days and the part below
  // a hundredth is kept.
  shift_us_ += to_local_us(wanted) - to_local_us(current);
  return true;
}

bool Clock::set_time(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || hundredths < 0 ||
      hundredths > 99) {
    return false;
  }
  DateTime current = now();
  DateTime wanted = current;
  wanted.hour = hour;
  wanted.minute = minute;
  wanted.second = second;
  wanted.hundredths = hundredths;
  shift_us_ += to_local_us(wanted) - to_local_us(current);
  return true;
}

uint32_t Clock::ticks_since_midnight() {
  DateTime t = now();
  double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.hundredths / 100.0;
  // The ratio is the timer's rate of about 18.2065 ticks a second; noon, 43200 seconds, gives
  // 786520.
  return static_cast<uint32_t>(seconds * 1193180.0 / 65536.0);
}

}  // namespace kv::pc
