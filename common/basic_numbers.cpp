// STR$, VAL and CINT.
#include "common/basic_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/basic_errors.h"

namespace kv::common {

namespace {

// The significant digits of |value| rounded to `precision` digits, without trailing zeros, and the
// decimal exponent e with |value| = 0.DIGITS x 10^e.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal decimal_digits(double magnitude, int precision) {
  char buffer[64];
  // to_chars rounds exactly as printf's %.*e does, without the cost of a formatted print.
  *std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific, precision - 1).ptr =
      '\0';
  Decimal d;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits += *p;
  }
  d.exponent = std::atoi(p + 1) + 1;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string exponent_form(const Decimal& d, char letter) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  const int e = d.exponent - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "%c%c%02d", letter, e < 0 ? '-' : '+', e < 0 ? -e : e);
  return text + tail;
}

std::string fixed_form(const Decimal& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent <= 0) return "." + std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
  if (count <= d.exponent) return d.digits + std::string(static_cast<size_t>(d.exponent - count), '0');
  return d.digits.substr(0, static_cast<size_t>(d.exponent)) + "." + d.digits.substr(static_cast<size_t>(d.exponent));
}

std::string format(double value, int precision, char letter) {
  if (!std::isfinite(value)) raise_error(basic_error::kOverflow, "STR$");
  if (value == 0) return " 0";
  const std::string sign = value < 0 ? "-" : " ";
  const Decimal d = decimal_digits(std::fabs(value), precision);
  const int count = static_cast<int>(d.digits.size());
  const bool fixed = d.exponent > 0 ? d.exponent <= precision : count - d.exponent <= precision;
  return sign + (fixed ? fixed_form(d) : exponent_form(d, letter));
}

// Walks a text the way the run time reads a number: blanks, tabs and line feeds never count.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) { skip(); }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void next() {
    ++pos_;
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

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v < base ? v : -1;
}

double radix_value(Scanner& s) {
  s.next();  // the "&"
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
    if (value > 0xFFFF) raise_error(basic_error::kOverflow, "VAL");
    s.next();
  }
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
  for (; s.digit(); s.next()) exponent = std::min(exponent * 10 + (s.peek() - '0'), 99999);
  number += (negative ? "e-" : "e") + std::to_string(exponent);
}

}  // namespace

std::string number_text(double value) { return format(value, 16, 'D'); }

std::string number_text_single(float value) { return format(value, 7, 'E'); }

double val(std::string_view text) { return scan_number(text).value; }

NumberScan scan_number(std::string_view text) {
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
  if (!any_digit) return {};
  append_exponent(s, number);
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) raise_error(basic_error::kOverflow, "VAL");
  return {value, s.end()};
}

int16_t cint(double value) {
  if (!std::isfinite(value)) raise_error(basic_error::kOverflow, "CINT");
  const double rounded = std::round(value);
  if (rounded < -32768 || rounded > 32767) raise_error(basic_error::kOverflow, "CINT");
  return static_cast<int16_t>(rounded);
}

}  // namespace kv::common
