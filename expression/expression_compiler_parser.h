// The parser of the key-expression compiler, shared by the files that implement it:
// expression_compiler.cpp (operators and operands) and expression_compiler_calls.cpp (functions).
//
// A recursive-descent parser over the tokens of expression_lexer.h that writes the postfix code as it
// goes (operands first, the operator after its operands). Binding strengths come from the operator
// codes (`expr::BindingStrength`): `Expression(level)` parses everything that binds at least as
// strongly as `level`.
//
// Invariants while compiling: `depth_` is the number of values the code written so far leaves on the
// evaluator's stack, never above `max_depth_`; the first failure is kept and stops the parse.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "common/shared_block.h"
#include "expression/expression_bytecode.h"
#include "expression/expression_compiler_rules.h"
#include "expression/expression_lexer.h"
#include "expression/expression_signatures.h"

namespace kv::expr {

class Compiler {
 public:
  Compiler(const std::vector<Token>& tokens, const common::SharedBlock& block)
      : tokens_(tokens),
        block_(block),
        max_depth_(std::clamp<int>(block.stack_limit, -1, expr::kStackEntries - 1) + 1) {}

  bool Run(Operand& result);
  std::string& code() { return code_; }
  const std::string& error() const { return error_; }
  int error_position() const { return error_position_; }

 private:
  const Token& Peek() const { return tokens_[std::min(next_, tokens_.size() - 1)]; }
  const Token& Take() { return tokens_[std::min(next_++, tokens_.size() - 1)]; }
  bool Fail(std::string message, int position);
  bool Emit(std::string_view bytes, int stack_change, int position);
  bool Expression(int level, Operand& out);
  bool Operations(int level, Operand& out);
  bool Prefix(Operand& out);
  bool Primary(Operand& out);
  bool Field(const Token& name, Operand& out);
  bool Call(const Token& name, Operand& out);
  bool Arguments(std::vector<Operand>& args);
  bool CheckArguments(const Signature& signature, const std::vector<Operand>& args);

  const std::vector<Token>& tokens_;
  const common::SharedBlock& block_;
  size_t next_ = 0;
  std::string code_;
  int depth_ = 0;
  int nesting_ = 0;  // Expression calls under way
  int max_depth_ = expr::kStackEntries;
  std::string error_;
  int error_position_ = 0;
};

}  // namespace kv::expr
