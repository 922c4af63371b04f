// What an operator or function handler of the evaluator sees, and the two handler tables.
//
// A handler gets its arguments in order (the first argument was the deepest on the stack), writes
// its result into `out` and returns an error code, 0 for success. Argument types are checked before
// a handler runs, from the type letters of its table entry ('?' accepts any type), so a handler only
// checks what depends on values. The table of functions is indexed by function number 1..60.
#pragma once

#include <array>
#include <span>

#include "expression/expression_bytecode.h"
#include "expression/expression_evaluator.h"
#include "expression/expression_value.h"

namespace kv::expr {

struct EvalContext {
  const EvalInputs& inputs;
  bool invert_used = false;
};

using Arguments = std::span<const Value>;

using OperatorHandler = int (*)(Arguments args, Value& out);
struct OperatorEntry {
  uint8_t code = 0;
  OperatorHandler handler = nullptr;
};
// The handler of an operator code; nullptr for a code that is none.
const OperatorEntry* FindOperator(uint8_t code);

using FunctionHandler = int (*)(EvalContext& context, Arguments args, Value& out);
struct FunctionEntry {
  const char* name = "";       // as the compiler's name list has it, for messages and tests
  const char* arguments = "";  // one type letter per argument, '?' = any
  FunctionHandler handler = nullptr;
};
// Entry n for function n (element 0 is unused).
extern const std::array<FunctionEntry, kFunctionCount + 1> kFunctionTable;

}  // namespace kv::expr
