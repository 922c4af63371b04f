// The PC's clock: local date and time as DOS and the BIOS report them.
//
// Two modes. Real: the time runs with the host's clock, from the host's local time or from a given
// start. Virtual (headless runs given a start): time moves only when the machine says so (`advance`), and every read
// moves it on by a hundredth of a second, so runs are repeatable and every wait on the clock ends.
// DOS may set the date or the time; that shifts the clock, which runs on from there.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kv::pc {

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int weekday = 2;  // 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t days_from_civil(int year, int month, int day);
void civil_from_days(int64_t days, int& year, int& month, int& day);

class Clock {
 public:
  // `start`: local date and time at boot; none = the host's local time now.
  Clock(std::optional<DateTime> start, bool virtual_time);

  DateTime now();
  void advance(std::chrono::microseconds amount);
  bool is_virtual() const { return virtual_; }

  bool set_date(int year, int month, int day);
  bool set_time(int hour, int minute, int second, int hundredths);
  // BIOS ticks since midnight (18.2065 a second).
  uint32_t ticks_since_midnight();

 private:
  int64_t local_microseconds();  // local time as microseconds since 1970-01-01 00:00

  bool virtual_;
  int64_t base_us_ = 0;  // local time at boot
  std::chrono::steady_clock::time_point boot_;
  int64_t virtual_elapsed_us_ = 0;
  int64_t shift_us_ = 0;  // set by DOS date/time changes
};

}  // namespace kv::pc
