// Result types, decimals and widths of the compiler's operations; see expression_compiler_rules.h.
#include "expression/expression_compiler_rules.h"

#include <algorithm>
#include <cmath>

#include "expression/expression_bytecode.h"

namespace kv::expr {
namespace {

// Predicts type, decimals and largest width of each operation's result without evaluating
// anything. BinaryResult serves the operators and also decides whether the operand types fit;
// ApplyFunctionRules serves functions whose result type the caller has already set. Both work from
// the Operands of the arguments, and constants among them tighten the width bounds. The bounds
// finally decide the key length, so an estimate that is too small would cut keys off.
inline constexpr int kNumberWidth = 19;  // what a computed number is shown in
inline constexpr int kStoredDateWidth = 8;
inline constexpr int kTimeWidth = 8;
inline constexpr int kDatabaseNameWidth = 8;
inline constexpr int kFieldNameWidth = 10;
inline constexpr int kDefaultStrWidth = 10;

// Function rules may compute negative or very large widths; this brings them into 0..254.
int Capped(int width) { return std::clamp(width, 0, static_cast<int>(expr::kMaxText)); }

// Normalizes by type: the width argument is ignored for N and L, and decimals are dropped for
// anything but N. Dates pass width 0.
Operand Result(char type, int decimals, int width) {
  Operand result;
  result.type = type;
  result.decimals = type == 'N' ? decimals : 0;
  result.width = type == 'N' ? kNumberWidth : Capped(width);
  if (type == 'L') result.width = 1;
  return result;
}

// Order matters for dates: number + date is allowed, number - date is not. Date - date gives a
// number without decimals.
std::optional<Operand> Additive(uint8_t code, const Operand& l, const Operand& r) {
  char x = l.type, y = r.type;
  int decimals = std::max(l.decimals, r.decimals);
  if (x == 'C' && y == 'C') return Result('C', 0, l.width + r.width);
  if (x == 'N' && y == 'N') return Result('N', decimals, 0);
  if (code == expr::kAdd && ((x == 'N' && y == 'D') || (x == 'D' && y == 'N'))) return Result('D', 0, 0);
  if (code == expr::kSubtract && x == 'D' && y == 'N') return Result('D', 0, 0);
  if (code == expr::kSubtract && x == 'D' && y == 'D') return Result('N', 0, 0);
  return std::nullopt;
}

// A numeric constant argument as a whole number, or none when it is not a constant.
std::optional<int> ConstantOf(const Operand& operand) {
  if (!operand.constant || !std::isfinite(*operand.constant)) return std::nullopt;
  // Halves round away from zero, so 2.5 counts as 3. Clamping before the cast keeps huge constants
  // within int and keeps the product in REPLICATE from overflowing.
  return static_cast<int>(std::clamp(std::round(*operand.constant), -32768.0, 32767.0));
}

template <size_t N>
int LongestWord(const std::array<std::string, N>& words) {
  size_t longest = 0;
  for (const std::string& word : words) longest = std::max(longest, word.size());
  return static_cast<int>(longest);
}

// For a 10-character text, start 4 leaves 10 - 3 = 7, and a count of 3 lowers that to 3. A start
// of 0 or less removes nothing, and an argument that is not constant leaves the bound as it is.
int SubstrWidth(std::span<const Operand> args) {
  int width = args[0].width;
  if (std::optional<int> from = ConstantOf(args[1])) width = std::max(0, width - std::max(0, *from - 1));
  if (args.size() > 2) {
    if (std::optional<int> count = ConstantOf(args[2])) width = std::min(width, std::max(0, *count));
  }
  return width;
}

// Width of a character function's result.
int TextWidth(int number, std::span<const Operand> args, const common::SharedBlock& block) {
  // Reads args[i] unchecked, so the function's signature must supply that argument.
  auto constant_or = [&](size_t i, int otherwise) { return ConstantOf(args[i]).value_or(otherwise); };
  switch (number) {
    case 5:
      return constant_or(0, expr::kMaxText);  // SPACE
    case 9:
      return 1;  // CHR
    case 10:
    case 11:
      return SubstrWidth(args);  // SUBSTR
    case 16:
      return LongestWord(block.day_name);  // CDOW
    case 17:
      return LongestWord(block.month_name);  // CMONTH
    case 21:
      // Eight characters for the date's digits, plus the separator twice: a one-character
      // separator gives 10.
      return 8 + 2 * static_cast<int>(block.date_separator.size());  // DTOC
    case 30:
      return kDatabaseNameWidth;  // DBF
    case 31:
      return kFieldNameWidth;  // FIELD
    case 33:
      return kTimeWidth;  // TIME
    case 38:
      return args[0].width;  // ZBLANK
    case 41:
      return args[0].width * std::max(0, constant_or(1, expr::kMaxText));  // REPLICATE
    case 44:
      return kDefaultStrWidth;  // STR
    case 45:
    case 46:
      return constant_or(1, expr::kMaxText);  // STR
    case 51:
    case 57:
      // The constant can only shorten the text: width 10 with constant 4 gives 4, with 20 it stays
      // 10.
      return std::min(args[0].width, std::max(0, constant_or(1, args[0].width)));
    case 59:
      return args[0].width + args[3].width;  // STUFF
    case 60:
      return kStoredDateWidth;  // CDATE
    default:
      return args.empty() ? 0 : args[0].width;  // case, trimming, WORD, INVERT: as the text
  }
}

int NumberDecimals(int number, std::span<const Operand> args) {
  switch (number) {
    case 25:
    case 27:
    case 29:
      return 4;  // EXP, LOG, SQRT
    case 36:
      return 6;  // RAND
    case 28:
      // A negative or non-constant number of places counts as 0 decimals.
      return std::max(0, ConstantOf(args[1]).value_or(0));  // ROUND
    case 34:
    case 43:
      return args[0].decimals;  // ABS, INVERT
    default:
      return 0;
  }
}

}  // namespace

std::optional<Operand> BinaryResult(uint8_t code, const Operand& left, const Operand& right) {
  char x = left.type, y = right.type;
  switch (code) {
    case expr::kOr:
    case expr::kAnd:
      return x == 'L' && y == 'L' ? std::optional(Result('L', 0, 1)) : std::nullopt;
    case expr::kContainedIn:
      return x == 'C' && y == 'C' ? std::optional(Result('L', 0, 1)) : std::nullopt;
    case expr::kAdd:
    case expr::kSubtract:
      return Additive(code, left, right);
    case expr::kMultiply:
    case expr::kDivide:
    case expr::kPower:
      // Multiplying does not add decimals up: operands with 2 and 1 decimals give 2.
      return x == 'N' && y == 'N' ? std::optional(Result('N', std::max(left.decimals, right.decimals), 0))
                                  : std::nullopt;
    default:  // the comparisons
      // Any code not listed above lands here, so a new operator needs its own case. Comparison
      // demands equal types on both sides.
      return x == y ? std::optional(Result('L', 0, 1)) : std::nullopt;
  }
}

void ApplyFunctionRules(int number, std::span<const Operand> args, const common::SharedBlock& block, Operand& result) {
  // Either branch may be chosen at run time, so the larger decimals and width must hold for both.
  // Results of width 5 and 8 give 8. This comes first because the result can be of any type.
  if (number == expr::kIf || number == expr::kIif) {
    result.decimals = std::max(args[1].decimals, args[2].decimals);
    result.width = std::max(args[1].width, args[2].width);
    return;
  }
  if (result.type == 'C') {
    result.width = Capped(TextWidth(number, args, block));
  } else if (result.type == 'N') {
    result.decimals = NumberDecimals(number, args);
    result.width = number == expr::kInvert ? args[0].width : kNumberWidth;
  } else {
    result.width = result.type == 'L' ? 1 : 0;
  }
}

}  // namespace kv::expr
