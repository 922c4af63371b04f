// The key-expression compiler: turns an expression as the user types it into the
// postfix byte code that the evaluator runs (expression/expression_bytecode.h), and
// works out what an index on it needs: the result type, its decimals, the key type and key length.
//
// The language:
//   operands   field names of the current database, "text" or 'text', numbers (12, 12.50, .5),
//              .T. and .F., function calls NAME(argument, ...), parentheses
//   operators  from weakest to strongest binding: .OR.; .AND.; .NOT. (prefix); > < = <> # >= <=;
//              $ (contained in); + -; * /; unary -; ^; binary operators of one strength are taken
//              from left to right
//   functions  the names of the shared block's `function_names`; where a name stands for several
//              function numbers (SUBSTR, STR) the number of arguments written chooses
// Types are checked as the evaluator checks them, so code that compiles never gives "Type
// mismatch", "Stack overflow" or "Illegal op code" when it runs.
//
// Guarantees: any text is safe; a wrong expression gives a message naming the fault and the 1-based
// position in the text where it was found, and no code. Code that compiles is at most 255 bytes and
// never needs more stack entries than the shared block's `stack_limit` allows. Key length: the
// largest number of characters a "C" result can have (1..100, else an error), 8 for "N" and "D",
// 1 for "L", whose keys are stored as the texts "Y" and "N" (key type "C").
#pragma once

#include <string>
#include <string_view>

#include "common/shared_block.h"

namespace kv::expr {

inline constexpr int kMaxKeyLength = 100;  // longest character key an index holds

struct CompiledExpression {
  std::string code;        // the byte code; empty after an error
  char result_type = 'C';  // "C", "N", "D" or "L"
  int decimals = 0;        // decimals of a numeric result
  char key_type = 'C';     // "C", "N" or "D", as the index is created
  int key_length = 0;
  std::string error;       // empty when the expression compiled
  int error_position = 0;  // 1-based position in the text of the fault

  bool ok() const { return error.empty(); }
  // "Unknown field name at position 7"; empty when the expression compiled.
  std::string message() const;
};

CompiledExpression CompileExpression(std::string_view text, const common::SharedBlock& block);

}  // namespace kv::expr
