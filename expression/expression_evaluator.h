// The expression evaluator: runs the compiled byte code of a key expression (expression_bytecode.h)
// against the current record and gives the key value.
//
// Inputs of one evaluation: the code, the current record (its field values and deleted flag), the
// shared block (field table, record number and count, record length, database name, the function
// letters `function_types`, `stack_limit`, the word tables and `date_separator`), `DisplayMode`, and
// the clock and random source for DATE, TIME and RAND.
//
// Guarantees:
//   1. Any byte string is safe: the evaluator never reads outside the code, the record or the
//      shared block's tables, never loops longer than one pass over the code, and reports every fault
//      as an `EvalError` code (expression_errors.h).
//   2. The stack never holds more than min(stack_limit + 1, 20) values.
//   3. An empty code leaves the outputs as they were, with `EvalError` = 1.
//   4. Otherwise the outputs hold the result (a logical as "Y" or "N") when `EvalError` is 0, and an
//      empty "N" with decimals 0 after an error; `InvertUsed` tells whether INVERT ran.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/shared_block.h"

namespace kv::pc {
class Machine;
}

namespace kv::expr {

struct ClockReading {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// Where DATE, TIME and RAND get their values. `DosEvalServices` reads the PC's clock through DOS;
// the machine must outlive the services it returns.
struct EvalServices {
  std::function<ClockReading()> clock = [] { return ClockReading{}; };
  std::function<double()> random = [] { return 0.0; };  // in [0, 1)
};
EvalServices DosEvalServices(pc::Machine& pc);

// The current record as the record walk delivers it.
struct EvalRecord {
  std::span<const std::string> field_values;  // field 1 first, each cut at its field width
  bool deleted = false;
};

struct EvalInputs {
  const common::SharedBlock& block;
  EvalRecord record;
  bool DisplayMode = true;  // clear: INVERT inverts the value, as an index stores it
  const EvalServices& services;
};

struct EvalOutputs {
  std::string ResultText;
  char ResultType = 'N';
  int ResultDecimals = 0;
  bool InvertUsed = false;
  int EvalError = 0;
};

// Evaluates `ExprCode` for the current record; see the guarantees above.
void EvaluateExpression(const EvalInputs& inputs, std::string_view ExprCode, EvalOutputs& outputs);

}  // namespace kv::expr
