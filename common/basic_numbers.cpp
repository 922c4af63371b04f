// STR$, VAL and CINT.
#include "common/basic_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "common/basic_errors.h"

namespace kv::common {

namespace {

// The significant digits of |value| rounded to `precision` digits (at most 17), without trailing
// zeros, and the decimal exponent e with |value| = 0.DIGITS x 10^e.
struct Decimal {
  // Not zero-terminated; only the first `count` characters are valid.
  std::array<char, 24> digits{};
  int count = 0;
  // 123.45 is digits 12345 with exponent 3; 0.001 is digit 1 with exponent -2.
  int exponent = 0;
};

// Takes a finite magnitude only: the text of an infinity has no 'e' to stop the loop below. For
// 1500 at 7 digits the text is "1.500000e+03", which gives the digits 15 and exponent 4.
Decimal decimal_digits(double magnitude, int precision) {
  std::array<char, 64> buffer{};
  // to_chars rounds exactly as printf's %.*e does, without the cost of a formatted print.
  const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                  std::chars_format::scientific, precision - 1)
                        .ptr;
  Decimal d;
  const char* p = buffer.data();
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits[static_cast<size_t>(d.count++)] = *p;
  }
  const bool negative = p[1] == '-';
  int e = 0;
  // The sign is skipped and applied afterwards, because from_chars does not accept a plus sign.
  std::from_chars(p + 2, end, e);
  // One more than the scientific exponent, since the point stands before the first digit here, not
  // after it.
  d.exponent = (negative ? -e : e) + 1;
  while (d.count > 1 && d.digits[static_cast<size_t>(d.count - 1)] == '0') --d.count;
  return d;
}

// Appends digits [from, to) of `d`.
void append_digits(std::string& text, const Decimal& d, int from, int to) {
  text.append(d.digits.data() + from, static_cast<size_t>(to - from));
}

void append_exponent_form(std::string& text, const Decimal& d, char letter) {
  append_digits(text, d, 0, 1);
  if (d.count > 1) {
    text += '.';
    append_digits(text, d, 1, d.count);
  }
  // Back to one digit before the point: digits 15 with exponent 11 give "1.5D+10". The exponent
  // has at least two digits and takes three when needed.
  const int e = d.exponent - 1;
  std::array<char, 16> tail{};
  const int length = std::snprintf(tail.data(), tail.size(), "%c%c%02d", letter, e < 0 ? '-' : '+', e < 0 ? -e : e);
  text.append(tail.data(), static_cast<size_t>(length));
}

void append_fixed_form(std::string& text, const Decimal& d) {
  // Three places for the point: before the digits (.00123 from 123 with exponent -2), behind them
  // with zeros filled in and no point written (1500 from 15 with exponent 4), or among them
  // (123.45).
  if (d.exponent <= 0) {
    text += '.';
    text.append(static_cast<size_t>(-d.exponent), '0');
    append_digits(text, d, 0, d.count);
  } else if (d.count <= d.exponent) {
    append_digits(text, d, 0, d.count);
    text.append(static_cast<size_t>(d.exponent - d.count), '0');
  } else {
    append_digits(text, d, 0, d.exponent);
    text += '.';
    append_digits(text, d, d.exponent, d.count);
  }
}

std::string format(double value, int precision, char letter) {
  if (!std::isfinite(value)) raise_error(basic_error::kOverflow, "STR$");
  // Zero has no leading digit to scale by, and this also gives negative zero a blank instead of a
  // minus sign.
  if (value == 0) return " 0";
  const Decimal d = decimal_digits(std::fabs(value), precision);
  // Fixed form is used while it needs no more than `precision` places. For 16 digits, 1E15 is
  // written out and 1E16 becomes "1D+16". Below 1 the places behind the point count: at 7 digits
  // .0012345 fits, while .00012345 would need 8 and becomes "1.2345E-04".
  const bool fixed = d.exponent > 0 ? d.exponent <= precision : d.count - d.exponent <= precision;
  std::string text(1, value < 0 ? '-' : ' ');
  text.reserve(24);
  if (fixed) {
    append_fixed_form(text, d);
  } else {
    append_exponent_form(text, d, letter);
  }
  return text;
}

// Walks a text the way the run time reads a number: blanks, tabs and line feeds never count.
class Scanner {
 public:
  // Blanks are skipped here and after each `next`, so `peek` shows a character that counts, or a
  // zero character at the end of the text.
  explicit Scanner(std::string_view text) : text_(text) { skip(); }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void next() {
    ++pos_;
    // Noted before the blanks are skipped, so blanks behind the number are not part of its length.
    end_ = pos_;
    skip();
  }
  size_t end() const { return end_; }
  bool digit() const { return peek() >= '0' && peek() <= '9'; }

 private:
  void skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n')) ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
  size_t end_ = 0;  // just after the last character taken
};

// Gives -1 for a character that is no digit of the base, which ends the loop in `radix_value`: '8'
// ends an octal number.
int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v < base ? v : -1;
}

double radix_value(Scanner& s) {
  s.next();  // the "&"
  // Without a letter the number is octal: "&17" is 15, the same as "&O17".
  int base = 8;
  if (s.peek() == 'H' || s.peek() == 'h') {
    base = 16;
    s.next();
  } else if (s.peek() == 'O' || s.peek() == 'o') {
    s.next();
  }
  uint32_t value = 0;
  for (int v = digit_value(s.peek(), base); v >= 0; v = digit_value(s.peek(), base)) {
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(v);
    // Tested after each digit, so the 32-bit value never comes near overflowing.
    if (value > 0xFFFF) raise_error(basic_error::kOverflow, "VAL");
    s.next();
  }
  // The 16 bits are read as a signed integer: "&H7FFF" is 32767, "&H8000" is -32768 and "&HFFFF"
  // is -1.
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

void append_exponent(Scanner& s, std::string& number) {
  const char c = s.peek();
  if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return;
  s.next();
  bool negative = false;
  if (s.peek() == '+' || s.peek() == '-') {
    negative = s.peek() == '-';
    s.next();
  }
  int exponent = 0;
  // The cap keeps a long exponent from overflowing the int, yet is still far outside the range of
  // a double.
  for (; s.digit(); s.next()) exponent = std::min(exponent * 10 + (s.peek() - '0'), 99999);
  // strtod does not know the letter D, so 'e' is written for either letter. A letter without
  // digits counts as exponent 0: "2E" is 2, with both characters taken.
  number += (negative ? "e-" : "e") + std::to_string(exponent);
}

}  // namespace

std::string number_text(double value) { return format(value, 16, 'D'); }

// Seven digits hide what widening to double brings to light: .1 as a float is about .100000001 but
// prints as " .1".
std::string number_text_single(float value) { return format(value, 7, 'E'); }

// The length is ignored, so text behind the number does no harm: "12 apples" gives 12.
double val(std::string_view text) { return scan_number(text).value; }

namespace {

// Must name the same characters as `Scanner::skip`, or the quick path and the scanner would read a
// text differently.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number without blanks inside it and without an exponent (" 12.5", "-.25"), read at once;
// nothing for any other text, which the scanner reads.
std::optional<NumberScan> plain_number(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && is_blank(text[at])) ++at;
  size_t from = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    if (text[at] == '+') from = at + 1;  // the reader takes a minus sign only
    ++at;
  }
  bool any_digit = false;
  for (; at < text.size() && is_digit(text[at]); ++at) any_digit = true;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && is_digit(text[at]); ++at) any_digit = true;
  }
  if (!any_digit) return std::nullopt;
  if (at < text.size()) {
    // Clearing this bit turns a small letter into its capital. A blank also goes to the scanner,
    // because more digits may follow it: "1 2" is 12.
    const char c = static_cast<char>(text[at] & ~0x20);
    if (is_blank(text[at]) || c == 'E' || c == 'D') return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data() + from, text.data() + at, value);
  // Results out of range are left to the scanner path, which raises the overflow error.
  if (error != std::errc() || end != text.data() + at || std::isinf(value)) return std::nullopt;
  return NumberScan{value, at};
}

}  // namespace

// The length counts from the start of the text, leading blanks included; `input_number` compares
// it with the item's size to find stray characters. "1 2 . 5E+2 x" gives 1250 and length 10.
NumberScan scan_number(std::string_view text) {
  if (const std::optional<NumberScan> plain = plain_number(text)) return *plain;
  Scanner s(text);
  if (s.peek() == '&') {
    const double value = radix_value(s);
    return {value, s.end()};
  }
  std::string number;
  if (s.peek() == '+' || s.peek() == '-') {
    if (s.peek() == '-') number += '-';
    s.next();
  }
  bool any_digit = false;
  for (; s.digit(); s.next(), any_digit = true) number += s.peek();
  if (s.peek() == '.') {
    number += '.';
    for (s.next(); s.digit(); s.next(), any_digit = true) number += s.peek();
  }
  // A sign or a point alone is not a number, so nothing counts as taken.
  if (!any_digit) return {};
  append_exponent(s, number);
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) raise_error(basic_error::kOverflow, "VAL");
  return {value, s.end()};
}

int16_t cint(double value) {
  // Needed separately because a NaN would pass both range comparisons below.
  if (!std::isfinite(value)) raise_error(basic_error::kOverflow, "CINT");
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The range is tested after rounding,
  // so 32767.4 is accepted and 32767.5 overflows.
  const double rounded = std::round(value);
  if (rounded < -32768 || rounded > 32767) raise_error(basic_error::kOverflow, "CINT");
  return static_cast<int16_t>(rounded);
}

}  // namespace kv::common
