// The compiler's knowledge of what each operation gives: the type rules of the operators (the same
// as the evaluator's) and, for every operator and function, the decimals of a numeric result and the
// largest width of a character result. Widths are upper bounds: a result may be shorter (TRIM), never
// longer. Where a width depends on a numeric argument that is not a constant, the bound is 254.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "common/shared_block.h"

namespace kv::expr {

struct Operand {
  char type = 'N';
  int decimals = 0;                // numbers only
  int width = 0;                   // characters of a text; for numbers the width of a field or constant
  std::optional<double> constant;  // the value of a numeric constant, for width rules
  int position = 0;                // 1-based, where the operand starts in the text
};

// The result of a binary operator; none when the operand types do not go together.
std::optional<Operand> BinaryResult(uint8_t code, const Operand& left, const Operand& right);

// Fills in the decimals and width of a function's result, whose type is already set.
void ApplyFunctionRules(int number, std::span<const Operand> args, const common::SharedBlock& block, Operand& result);

}  // namespace kv::expr
