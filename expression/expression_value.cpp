// Values and number texts of the expression evaluator; see expression_value.h.
#include "expression/expression_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/basic_errors.h"
#include "common/basic_numbers.h"
#include "expression/expression_errors.h"

namespace kv::expr {

// Converts between doubles and the text in which the evaluator keeps its values. SetNumber and
// SetDate turn NaN and infinity into error codes before NumberText writes the digits, and
// ReadNumber turns such text back into a double. RoundedText is a separate path: it rounds to a
// given number of decimals by cutting the plain decimal text that PlainDecimal writes.
Value NumberValue(double number, int decimals) { return Value{NumberText(number), 'N', decimals}; }
Value DateValue(double day_number) { return Value{NumberText(day_number), 'D', 0}; }
Value LogicalValue(bool truth) { return Value{NumberText(truth ? 1 : 0), 'L', 0}; }
Value TextValue(std::string text) { return Value{std::move(text), 'C', 0}; }

int SetNumber(Value& out, double number, int decimals) {
  // NaN is not finite either, so it must be tested first or it would be reported as an overflow.
  // On either error out keeps its old value.
  if (std::isnan(number)) return kIllegalArguments;
  if (!std::isfinite(number)) return kOverflow;
  out = NumberValue(number, decimals);
  return kNoError;
}

int SetDate(Value& out, double day_number) {
  int error = SetNumber(out, day_number, 0);
  if (error == kNoError) out.type = 'D';
  return error;
}

std::string NumberText(double number) {
  // Catches negative zero too, which to_chars would write as "-0".
  if (!std::isfinite(number) || number == 0) return " 0";
  char buffer[64] = {};
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return number > 0 ? " " + text : text;
}

double ReadNumber(std::string_view text) {
  try {
    return common::val(text);
  } catch (const common::RuntimeError&) {
    return HUGE_VAL;  // beyond the double range: the caller's finite check reports the overflow
  }
}

std::optional<int16_t> ToInt16(double number) {
  try {
    return common::cint(number);
  } catch (const common::RuntimeError&) {
    return std::nullopt;
  }
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number as plain decimal text with 15 significant digits, trailing zeros of the fraction
// dropped: 2.3, -0.05, 100000000000000000000.
std::string PlainDecimal(double number) {
  char buffer[64] = {};
  // For -0.05 the buffer holds "-5.00000000000000e-02": the digits shrink to "5", before_point is
  // -1, and the result is "-0.05".
  std::snprintf(buffer, sizeof buffer, "%.14e", number);  // "-d.dddddddddddddde+XX"
  std::string_view s(buffer);
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e)) {
    if (IsDigit(c)) digits.push_back(c);
  }
  int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int before_point = exponent + 1;
  std::string text;
  if (before_point <= 0) {
    text = "0." + std::string(static_cast<size_t>(-before_point), '0') + digits;
  } else if (static_cast<size_t>(before_point) >= digits.size()) {
    // Equality belongs here: 12 has two digits and before_point 2, and the branch below would
    // leave a point with nothing after it.
    text = digits + std::string(static_cast<size_t>(before_point) - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<size_t>(before_point)) + "." + digits.substr(static_cast<size_t>(before_point));
  }
  bool zero = digits == "0";
  return negative && !zero ? "-" + text : text;
}

}  // namespace

std::string RoundedText(double number, int decimals) {
  double half = 0.5 * std::pow(10.0, -decimals);
  double sum = number < 0 ? number - half : number + half;
  // PlainDecimal needs a finite number; this gives "0" without decimals, whatever count was asked
  // for.
  if (!std::isfinite(sum)) return "0";
  std::string text = PlainDecimal(sum);
  size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  if (decimals <= 0) return whole;
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1, static_cast<size_t>(decimals));
  // 0.995 with 2 decimals sums to 1, written without a point, so the fraction is empty and is
  // filled to give "1.00".
  fraction.append(static_cast<size_t>(decimals) - fraction.size(), '0');
  return whole + "." + fraction;
}

}  // namespace kv::expr
