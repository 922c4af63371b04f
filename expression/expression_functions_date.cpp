// Date and time functions of the evaluator. A date value is its day number (0 = the blank date);
// the parts of a date come from its stored form "YYYYMMDD". For the blank date DAY, MONTH, YEAR and
// DOW give 0, CDOW and CMONTH the empty entry 0 of the word tables, DTOC and CDATE blanks.
#include <array>
#include <cstdio>

#include "common/date_number.h"
#include "common/text_utils.h"
#include "expression/expression_functions.h"

namespace kv::expr {
namespace {

struct DateParts {
  int year = 0, month = 0, day = 0;  // all 0 for the blank date
};

int Digits(std::string_view text) {
  int n = 0;
  for (char c : text) n = n * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return n;
}

DateParts PartsOf(const Value& date) {
  std::string stored = common::day_number_to_date(NumberOf(date));
  if (stored.size() != 8 || stored[0] == ' ') return DateParts{};
  return DateParts{Digits(stored.substr(0, 4)), Digits(stored.substr(4, 2)), Digits(stored.substr(6, 2))};
}

// 1 = Sunday .. 7 = Saturday, the true weekday of a Gregorian date; 0 for the blank date.
int Weekday(const DateParts& d) {
  if (d.month < 1 || d.month > 12) return 0;
  static constexpr int kMonthOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = (d.month < 3 ? d.year - 1 : d.year) + 400;  // 400 years are whole weeks; keeps y > 0
  int sunday_based = (y + y / 4 - y / 100 + y / 400 + kMonthOffset[d.month - 1] + d.day) % 7;
  return sunday_based + 1;
}

std::string Stored(int year, int month, int day) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "%04d%02d%02d", year % 10000, month % 100, day % 100);
  return text;
}

template <size_t N>
const std::string& WordOf(const std::array<std::string, N>& table, int index) {
  return table[index >= 0 && static_cast<size_t>(index) < N ? static_cast<size_t>(index) : 0];
}

}  // namespace

int Date(EvalContext& context, Arguments, Value& out) {
  ClockReading now = context.inputs.services.clock();
  return SetDate(out, common::date_to_day_number(Stored(now.year, now.month, now.day)));
}

int Time(EvalContext& context, Arguments, Value& out) {
  ClockReading now = context.inputs.services.clock();
  char text[16] = {};
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100, now.second % 100);
  return SetText(out, text);
}

int Day(EvalContext&, Arguments args, Value& out) { return SetNumber(out, PartsOf(args[0]).day, 0); }
int Month(EvalContext&, Arguments args, Value& out) { return SetNumber(out, PartsOf(args[0]).month, 0); }
int Year(EvalContext&, Arguments args, Value& out) { return SetNumber(out, PartsOf(args[0]).year, 0); }
int Dow(EvalContext&, Arguments args, Value& out) { return SetNumber(out, Weekday(PartsOf(args[0])), 0); }

int CDow(EvalContext& context, Arguments args, Value& out) {
  return SetText(out, WordOf(context.inputs.block.day_name, Weekday(PartsOf(args[0]))));
}

int CMonth(EvalContext& context, Arguments args, Value& out) {
  return SetText(out, WordOf(context.inputs.block.month_name, PartsOf(args[0]).month));
}

int DToC(EvalContext& context, Arguments args, Value& out) {
  std::string stored = common::day_number_to_date(NumberOf(args[0]));
  return SetText(out, common::show_date(stored, context.inputs.block.date_separator));
}

int CDate(EvalContext&, Arguments args, Value& out) {
  return SetText(out, common::day_number_to_date(NumberOf(args[0])));
}

// The text read as a date; an empty (or all blank) text is the blank date.
int CToD(EvalContext& context, Arguments args, Value& out) {
  if (common::trim(args[0].text).empty()) return SetDate(out, 0);
  common::ParsedDate parsed = common::parse_date(args[0].text, context.inputs.services.clock().year);
  if (parsed.error != 0) return kIllegalArguments;
  return SetDate(out, parsed.day_number);
}

}  // namespace kv::expr
