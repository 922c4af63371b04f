// One value of the expression evaluator and the number texts it is kept in.
//
// Every value is text with a type letter and a decimals count:
//   "C"  the characters themselves (an operation never builds more than 254)
//   "N"  the number as decimal text: a blank in front of values >= 0, "-" in front of negative ones;
//        the shortest text that reads back as the same double (exponent form "1E+20" when shorter)
//   "D"  the date number (Julian day number, 0 for the blank date) as number text
//   "L"  the number 1 (true) or 0 (false) as number text
// Decimals belong to numbers only; the stack stores 0 for every other type.
//
// Guarantees: `NumberText` never produces "nan" or "inf" (callers check `IsFinite` first, and a
// non-finite value becomes " 0"); `ReadNumber` reads any text, as far as it forms a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::expr {

struct Value {
  std::string text;
  char type = 'N';
  int decimals = 0;
};

Value NumberValue(double number, int decimals);
Value DateValue(double day_number);
Value LogicalValue(bool truth);
Value TextValue(std::string text);

// Stores a computed number in `out`; a result beyond the range of a double gives error 8
// ("Overflow "), one that is no number at all (0 / 0, a root of a negative base) error 6.
int SetNumber(Value& out, double number, int decimals);
int SetDate(Value& out, double day_number);

// The number text of the stack, " 12.5" / "-3" / " 1E+20". Unlike STR$, which stops at 16 digits,
// it keeps as many digits as the double needs to read back unchanged.
std::string NumberText(double number);

// VAL of a text, with a value beyond the double range as an infinity instead of a run-time error.
double ReadNumber(std::string_view text);

// The value of a number, date or logical entry.
inline double NumberOf(const Value& v) { return ReadNumber(v.text); }
inline bool TruthOf(const Value& v) { return ReadNumber(v.text) != 0; }

// CINT of a number (halves away from zero); none outside -32768..32767.
std::optional<int16_t> ToInt16(double number);

// The rounding of ROUND, STR and ZBLANK: add half a unit of the k-th decimal (subtract it below 0),
// write the sum as plain decimal text, cut it k places after the point and fill up to k decimals;
// k = 0 cuts before the point, an empty whole part becomes "0". The text has no leading blank.
// The sum is written with 15 significant digits, so binary noise such as 2.675 being stored as
// 2.67499... does not decide the digit that is kept.
std::string RoundedText(double number, int decimals);

}  // namespace kv::expr
