// Numbers as the BASIC run time writes and reads them as text.
//
// Number texts (STR$): a blank in front of a value >= 0, "-" in front of a negative one; the value in
// the shortest form that shows all its significant digits (7 for single precision, 16 for double),
// without trailing zeros and without a "0" before the decimal point (.5, -.25). A value is written
// without exponent when that needs no more digit positions than its precision allows, counting the
// zeros after the point: 1E-7 in single precision is .0000001, 1E-8 is 1E-08, 10000000 is 1E+07.
// The exponent form is one digit, the other digits after a point, then "E" (single) or "D"
// (double), a sign and at least two exponent digits: 1.234568E+08, 1.234567890123457D+20.
//
// Numeric value of a text (VAL): read from the start as far as the text forms a number; blanks, tabs
// and line feeds are passed over wherever they stand ("1 234" is 1234, as the run time reads numbers);
// an optional sign, digits, an optional point with digits, an optional exponent (E or D, either case,
// an optional sign, digits); "&H" hexadecimal and "&O" or "&" octal give 16-bit integers
// (&HFFFF = -1). A text that does not start a number is 0. A value beyond the double range, or a
// hexadecimal or octal value beyond 16 bits, is error 6 (overflow).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::common {

// STR$ of a double-precision value. A value that is not finite is error 6.
std::string number_text(double value);
// STR$ of a single-precision value.
std::string number_text_single(float value);

// VAL.
double val(std::string_view text);

// VAL with the number of characters that formed the number (blanks inside it and before it
// included, blanks after it not); 0 when the text does not start a number.
struct NumberScan {
  double value = 0;
  size_t length = 0;
};
NumberScan scan_number(std::string_view text);

// CINT: the value rounded to a 16-bit integer, halves away from zero; outside -32768..32767 (after
// rounding) it is error 6.
int16_t cint(double value);

}  // namespace kv::common
