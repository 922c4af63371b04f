// Dates and numbers as the programs keep them in texts, and the routines that convert them.
//
// Forms:
//   stored date   "YYYYMMDD" (4 July 1986 is 19860704); a blank date is 8 blanks
//   shown date    MM + separator + DD + separator + YYYY; a blank date shows as blanks
//   day number    a whole number in a double; 0 for a blank date. From 1 March 1900 on it is the
//                 Julian Day Number (1 January 2000 = 2451545), up to the end of February 2100.
//                 Every year divisible by 4 counts as a leap year here, so in 1900 and 2100 the
//                 months January and February are one day out and 31 December of the year before
//                 shares its number with 1 January.
//
// The parsers return an error number instead of raising it, so that each caller decides what a bad
// date means for it (an empty value, an evaluator error, ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::common {

struct ParsedDate {
  int error = 0;          // 0, or the error number of the parser (6 or 2)
  std::string stored;     // the stored date when error is 0
  double day_number = 0;  // parse_date only
};

// Reads month, day and year from the start of `text`: up to 2 digits of month, one separator
// character (any character), up to 2 digits of day, one separator character, up to 4 digits of year.
// Each group ends at its first non-digit; the character after a group is always passed over. A month
// or day of 0 or missing becomes 1; a year of 0 or missing becomes `current_year`; a year below 100
// gets 1900 added. A month above 12 or a day above 31 is error 6; days are not checked against the
// month (2/30/88 is 19880230).
ParsedDate parse_date(std::string_view text, int current_year);

// parse_date for a date that must name a day of the calendar: a text whose month or day is missing
// or 0, or whose day its month does not have (2/30/88, 2/29/87), is error 6 instead of a stored date.
ParsedDate parse_calendar_date(std::string_view text, int current_year);

// parse_date after removing every blank, with error 2 instead of 6 and without the day number; a
// text with nothing but blanks gives the blank date.
ParsedDate parse_date_compact(std::string_view text, int current_year);

// Day number of a stored date; 0 for the blank date and for a text whose year is not 0..9999 or
// whose month is not 1..12.
double date_to_day_number(std::string_view stored);

// Stored date of a day number (its whole part); 8 blanks for numbers below 1 and for dates outside
// the years 0..9999.
std::string day_number_to_date(double day_number);

// Shown date of a stored date.
std::string show_date(std::string_view stored, std::string_view separator);

// `value` rounded to `decimals` places (halves away from zero), right-aligned in exactly `width`
// characters; `width` asterisks when it does not fit (or is not a finite number). Whole parts too
// large for plain digits are written as mantissa and exponent, the mantissa cut to fit.
std::string format_number(double value, int width, int decimals);

// `text` cut at its first character of code 0, then padded with blanks or cut to `width`.
std::string fit_text(std::string_view text, int width);

// Values 0..65535 carried in a signed 16-bit integer.
int32_t int_to_unsigned(int16_t value);
int16_t unsigned_to_int(double value);

}  // namespace kv::common
