// Numeric functions of the evaluator and the two that turn a number into text (STR, ZBLANK).
// Results carry the decimals the function gives them (EXP, LOG, SQRT 4; RAND 6; ROUND k; ABS those
// of its argument); every other numeric function gives 0.
#include <algorithm>
#include <cmath>

#include "expression/expression_functions.h"

namespace kv::expr {
namespace {

inline constexpr int kResultDecimals = 4;  // EXP, LOG, SQRT
inline constexpr int kRandomDecimals = 6;  // RAND
inline constexpr double kLargestExponent = 88;
inline constexpr int kDefaultStrWidth = 10;

// STR: the number rounded to `decimals`, right-aligned in `width` characters; a longer text loses
// its first characters. A width beyond the longest text is refused like a negative one.
int StrText(double number, int width, int decimals, Value& out) {
  if (width < 0 || width > kMaxText || decimals < 0) return kIllegalArguments;
  std::string text = std::string(static_cast<size_t>(width), ' ') + RoundedText(number, decimals);
  return SetText(out, text.substr(text.size() - static_cast<size_t>(width)));
}

}  // namespace

int Exp(EvalContext&, Arguments args, Value& out) {
  double x = NumberOf(args[0]);
  if (x > kLargestExponent) return kOverflow;
  return SetNumber(out, std::exp(x), kResultDecimals);
}

int Int(EvalContext&, Arguments args, Value& out) { return SetNumber(out, std::floor(NumberOf(args[0])), 0); }

int Log(EvalContext&, Arguments args, Value& out) {
  double x = NumberOf(args[0]);
  if (x <= 0) return kIllegalArguments;
  return SetNumber(out, std::log(x), kResultDecimals);
}

int Sqrt(EvalContext&, Arguments args, Value& out) {
  double x = NumberOf(args[0]);
  if (x < 0) return kIllegalArguments;
  return SetNumber(out, std::sqrt(x), kResultDecimals);
}

int Round(EvalContext&, Arguments args, Value& out) {
  int k = 0;
  if (int error = IntOf(args[1], k)) return error;
  if (k < 0) return kIllegalArguments;
  return SetNumber(out, ReadNumber(RoundedText(NumberOf(args[0]), k)), k);
}

int Abs(EvalContext&, Arguments args, Value& out) {
  return SetNumber(out, std::fabs(NumberOf(args[0])), args[0].decimals);
}

int Mod(EvalContext&, Arguments args, Value& out) {
  int whole_divisor = 0;
  if (int error = IntOf(args[1], whole_divisor)) return error;
  double x = NumberOf(args[0]), y = NumberOf(args[1]);
  if (whole_divisor < 0 || y == 0) return kIllegalArguments;
  return SetNumber(out, x - std::floor(x / y) * y, 0);
}

int Rand(EvalContext& context, Arguments, Value& out) {
  return SetNumber(out, context.inputs.services.random(), kRandomDecimals);
}

int Max(EvalContext&, Arguments args, Value& out) {
  return SetNumber(out, std::max(NumberOf(args[0]), NumberOf(args[1])), 0);
}

int Min(EvalContext&, Arguments args, Value& out) {
  return SetNumber(out, std::min(NumberOf(args[0]), NumberOf(args[1])), 0);
}

// The number rounded to its own decimals, or an empty text when that reads as 0.
int ZBlank(EvalContext&, Arguments args, Value& out) {
  if (args[0].decimals < 0) return kIllegalArguments;
  std::string text = RoundedText(NumberOf(args[0]), args[0].decimals);
  return SetText(out, ReadNumber(text) == 0 ? std::string() : std::move(text));
}

int Str1(EvalContext&, Arguments args, Value& out) { return StrText(NumberOf(args[0]), kDefaultStrWidth, 0, out); }

int Str2(EvalContext&, Arguments args, Value& out) {
  int width = 0;
  if (int error = IntOf(args[1], width)) return error;
  return StrText(NumberOf(args[0]), width, 0, out);
}

int Str3(EvalContext&, Arguments args, Value& out) {
  int width = 0, decimals = 0;
  if (int error = IntOf(args[1], width)) return error;
  if (int error = IntOf(args[2], decimals)) return error;
  return StrText(NumberOf(args[0]), width, decimals, out);
}

}  // namespace kv::expr
