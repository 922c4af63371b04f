// Date parsing, day numbers, shown dates, fixed-width numbers and unsigned 16-bit values.
#include "common/date_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/basic_numbers.h"
#include "common/text_utils.h"

namespace kv::common {

namespace {

// Days before each month, three digits per month: common years, then leap years.
constexpr std::string_view kDaysBeforeCommon = "000031059090120151181212243273304334";
constexpr std::string_view kDaysBeforeLeap = "000031060091121152182213244274305335";
constexpr int64_t kDayNumberBase = 1721060;  // the day number of 1 January of year 0 in this count

int days_before(std::string_view table, int month) {
  const auto at = static_cast<size_t>(3 * month - 3);
  return (table[at] - '0') * 100 + (table[at + 1] - '0') * 10 + (table[at + 2] - '0');
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from the base to the start of year y (Gregorian count).
int64_t year_start(int64_t y) { return 365 * y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400); }

bool leap(int64_t y) { return floor_div(y, 4) * 4 == y; }

bool is_blank_date(std::string_view stored) { return trim_right_length(stored) == 0; }

// Reads up to `limit` digits from text[pos]; pos moves past them and past the character after them.
int read_group(std::string_view text, size_t& pos, size_t limit) {
  int value = 0;
  for (size_t n = 0; n < limit && pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++n, ++pos) {
    value = value * 10 + (text[pos] - '0');
  }
  ++pos;
  return value;
}

std::string stored_date(int64_t year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04lld%02d%02d", static_cast<long long>(year), month, day);
  return text;
}

ParsedDate parse_groups(std::string_view text, int current_year, int error) {
  size_t pos = 0;
  int month = read_group(text, pos, 2);
  int day = read_group(text, pos, 2);
  int year = read_group(text, pos, 4);
  ParsedDate result;
  if (month > 12 || day > 31) {
    result.error = error;
    return result;
  }
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  if (year == 0) year = current_year;
  if (year < 100) year += 1900;
  result.stored = stored_date(year, month, day);
  return result;
}

}  // namespace

ParsedDate parse_date(std::string_view text, int current_year) {
  ParsedDate result = parse_groups(text, current_year, 6);
  if (result.error == 0) result.day_number = date_to_day_number(result.stored);
  return result;
}

namespace {

// The value of the up to two digits at `at`, which moves past them and the separator after them.
int leading_group(std::string_view text, size_t& at) {
  int value = 0;
  for (int digits = 0; digits < 2 && at < text.size() && text[at] >= '0' && text[at] <= '9'; ++digits)
    value = value * 10 + (text[at++] - '0');
  ++at;
  return value;
}

// A stored date (YYYYMMDD) that names a day of the calendar, with a month and day the text gave.
bool is_calendar_date(std::string_view text, const std::string& stored) {
  size_t at = 0;
  const int month = leading_group(text, at);
  const int day = leading_group(text, at);
  if (month < 1 || month > 12 || day < 1 || stored.size() != 8) return false;
  const int year = std::stoi(stored.substr(0, 4));
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return year >= 1 && day <= last && stored.substr(4, 2) == (month < 10 ? "0" : "") + std::to_string(month);
}

}  // namespace

ParsedDate parse_calendar_date(std::string_view text, int current_year) {
  ParsedDate result = parse_date(text, current_year);
  if (result.error == 0 && !is_calendar_date(text, result.stored)) result = ParsedDate{6, {}, 0};
  return result;
}

ParsedDate parse_date_compact(std::string_view text, int current_year) {
  std::string packed(text);
  packed.erase(std::remove(packed.begin(), packed.end(), ' '), packed.end());
  if (packed.empty()) return ParsedDate{0, std::string(8, ' '), 0};
  return parse_groups(packed, current_year, 2);
}

double date_to_day_number(std::string_view stored) {
  const std::string date = fit_text(stored, 8);
  if (is_blank_date(date)) return 0;
  const double year = val(date.substr(0, 4));
  const double month = val(date.substr(4, 2));
  if (!(year >= 0 && year <= 9999) || !(month >= 1 && month <= 12)) return 0;
  const auto y = static_cast<int64_t>(year);
  const auto m = static_cast<int>(month);
  const auto d = static_cast<int64_t>(val(date.substr(6, 2)));
  int64_t n = year_start(y) + days_before(kDaysBeforeCommon, m) + d + kDayNumberBase;
  if (m <= 2 && leap(y)) n -= 1;
  return static_cast<double>(n);
}

std::string day_number_to_date(double day_number) {
  const std::string blank(8, ' ');
  // Beyond 31 December 9999 (and below 1) there is no stored form.
  if (!(day_number >= 1) || day_number > 5373484) return blank;
  const int64_t days = static_cast<int64_t>(std::floor(day_number)) - kDayNumberBase;
  int64_t y = floor_div(days, 365) - 1;
  for (int turn = 0; turn < 8; ++turn) {
    int64_t doy = days - year_start(y);
    const bool leap_year = leap(y);
    if (leap_year) doy += 1;
    const int length = leap_year ? 366 : 365;
    if (doy < 1) {
      --y;
      continue;
    }
    if (doy > length) {
      ++y;
      continue;
    }
    if (y < 0 || y > 9999) return blank;
    const std::string_view table = leap_year ? kDaysBeforeLeap : kDaysBeforeCommon;
    int month = 12;
    while (month > 1 && days_before(table, month) >= doy) --month;
    return stored_date(y, month, static_cast<int>(doy - days_before(table, month)));
  }
  return blank;
}

std::string show_date(std::string_view stored, std::string_view separator) {
  const std::string date = fit_text(stored, 8);
  if (is_blank_date(date)) return std::string(8 + 2 * separator.size(), ' ');
  return date.substr(4, 2) + std::string(separator) + date.substr(6, 2) + std::string(separator) + date.substr(0, 4);
}

namespace {

// Whole part of a rounded magnitude as digits; in exponent form when it is too large for them.
// Below 10^15 the run time's text is the plain digits, written here at once.
std::string whole_part_text(double whole) {
  if (whole < 1e15) {
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(whole)).ptr);
  }
  return trim_left(number_text(whole));
}

}  // namespace

std::string format_number(double value, int width, int decimals) {
  if (width <= 0) return {};
  const std::string stars(static_cast<size_t>(width), '*');
  if (!std::isfinite(value)) return stars;
  decimals = std::max(decimals, 0);
  // Beyond 15 places a double has no digits left to show: the further places are zeros.
  const int exact = std::min(decimals, 15);
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double scale = kPowersOfTen[static_cast<size_t>(exact)];  // exactly std::pow(10.0, exact)
  const std::string sign = value < 0 ? "-" : "";
  const double half = value < 0 ? -0.5 : 0.5;
  value += decimals > 0 ? half / scale : half;
  const double magnitude = std::fabs(value);
  double whole = std::floor(magnitude);
  double fraction = std::floor(magnitude * scale) - whole * scale;
  if (fraction >= scale) {  // magnitude * scale rounded up to the next whole number
    whole += 1;
    fraction -= scale;
  }
  std::string text = whole_part_text(whole);
  const size_t exponent_at = text.find('D');
  if (exponent_at != std::string::npos) {
    const std::string exponent = text.substr(exponent_at);
    std::string mantissa = text.substr(0, exponent_at);
    const int room = width - static_cast<int>(sign.size() + exponent.size());
    if (room >= 1 && static_cast<int>(mantissa.size()) > room) mantissa.resize(static_cast<size_t>(room));
    text = mantissa + exponent;
  } else if (decimals > 0) {
    char digits[32];
    *std::to_chars(digits, digits + sizeof digits - 1, fraction, std::chars_format::fixed, 0).ptr = '\0';
    std::string places(digits);
    places.insert(0, static_cast<size_t>(std::max(0, exact - static_cast<int>(places.size()))), '0');
    text += "." + places + std::string(static_cast<size_t>(decimals - exact), '0');
  }
  text = sign + text;
  if (static_cast<int>(text.size()) > width) return stars;
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

std::string fit_text(std::string_view text, int width) {
  if (width <= 0) return {};
  std::string fitted(text.substr(0, text.find('\0')));
  fitted.resize(static_cast<size_t>(width), ' ');
  return fitted;
}

int32_t int_to_unsigned(int16_t value) { return value < 0 ? int32_t{value} + 65536 : value; }

int16_t unsigned_to_int(double value) {
  if (!(value > 0)) return 0;
  if (value > 65535) return -1;
  const auto rounded = static_cast<int32_t>(std::round(value));
  return static_cast<int16_t>(rounded > 32767 ? rounded - 65536 : rounded);
}

}  // namespace kv::common
