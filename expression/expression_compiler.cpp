// The key-expression compiler: operators, operands and the entry point (see
// expression_compiler_parser.h for the parser's invariants). Prefix .NOT. takes an operand of
// strength 6 (so .NOT. A = B is .NOT. (A = B)), prefix minus one of strength B (so -2^2 is -(2^2)).
#include "expression/expression_compiler.h"

#include "expression/expression_compiler_parser.h"
#include "expression/expression_constants.h"

namespace kv::expr {
namespace {

// Compiles key-expression text in one pass: CompileExpression tokenizes it, Compiler::Run starts
// the parse, and the parse routines append bytes through Emit once the operands before them are
// written. An Operand travels beside the code and describes the value just pushed; callers use it
// to check types and, at the end, to derive the key type and length. A routine that returns false
// must be obeyed at once by its caller, because neither the code nor the depth count is rolled
// back.
inline constexpr int kNotOperand = 6;      // strength of the operand of .NOT.
inline constexpr int kMinusOperand = 0xB;  // strength of the operand of prefix minus
inline constexpr int kMaxNesting = 100;    // far more than 255 bytes of code can use

}  // namespace

// Level 0 accepts operators of any strength, so parsing stops only at a token that cannot continue
// an expression. For "A B" the name B is left over and reported as a missing operator at B's
// position.
bool Compiler::Run(Operand& result) {
  if (Peek().kind == TokenKind::kEnd) return Fail("Empty expression", Peek().position);
  if (!Expression(0, result)) return false;
  const Token& rest = Peek();
  if (rest.kind == TokenKind::kEnd) return true;
  if (rest.kind == TokenKind::kRightParen) return Fail("Unexpected )", rest.position);
  if (rest.kind == TokenKind::kComma) return Fail("Unexpected ,", rest.position);
  return Fail("Missing operator", rest.position);
}

bool Compiler::Fail(std::string message, int position) {
  // An empty error_ means that nothing has failed yet, so a message passed here must not be empty.
  if (error_.empty()) {
    error_ = std::move(message);
    error_position_ = position;
  }
  return false;
}

// stack_change is the net effect on the evaluator's stack: 1 for a push, 0 for a prefix operator,
// -1 for a binary one. A + B * C climbs to depth 3 and ends at 1. Both limits are tested before
// the bytes are appended.
bool Compiler::Emit(std::string_view bytes, int stack_change, int position) {
  if (code_.size() + bytes.size() > expr::kMaxCodeBytes) return Fail("Expression too long", position);
  depth_ += stack_change;
  if (depth_ > max_depth_) return Fail("Expression too complex", position);
  code_.append(bytes);
  return true;
}

bool Compiler::Expression(int level, Operand& out) {
  // Parentheses and prefix operators nest before any code is written; the limit keeps the parser's
  // own recursion bounded whatever the text.
  if (nesting_ >= kMaxNesting) return Fail("Expression too complex", Peek().position);
  // Right operands and function arguments count as nesting too; the count is restored even when
  // the parse fails.
  ++nesting_;
  bool ok = Operations(level, out);
  --nesting_;
  return ok;
}

bool Compiler::Operations(int level, Operand& out) {
  if (!Prefix(out)) return false;
  // Asking for a right operand one level stronger makes equal strengths group from the left. In 10
  // - 4 - 3 the right side of the first minus (9) is parsed at level A, stops at the second minus,
  // and this loop continues: 10 4 - 3 -. In 2 + 3 * 4 the inner call takes the multiplication
  // first.
  while (Peek().kind == TokenKind::kOperator && expr::BindingStrength(Peek().code) >= level) {
    const Token& op = Take();
    Operand right;
    if (!Expression(expr::BindingStrength(op.code) + 1, right)) return false;
    std::optional<Operand> result = BinaryResult(op.code, out, right);
    if (!result) return Fail("Type mismatch", op.position);
    // BinaryResult returns a fresh Operand, so the start position is carried over by hand. Its
    // constant stays unset: 1 + 2 is not a constant to the width rules.
    result->position = out.position;
    out = *result;
    const char code[] = {static_cast<char>(op.code)};
    if (!Emit(std::string_view(code, 1), -1, op.position)) return false;
  }
  return true;
}

bool Compiler::Prefix(Operand& out) {
  const Token& token = Peek();
  bool is_not = token.kind == TokenKind::kNot;
  bool is_minus = token.kind == TokenKind::kOperator && token.code == expr::kSubtract;
  if (!is_not && !is_minus) return Primary(out);
  Take();
  if (!Expression(is_not ? kNotOperand : kMinusOperand, out)) return false;
  if (out.type != (is_not ? 'L' : 'N')) return Fail("Type mismatch", token.position);
  out.position = token.position;
  // This affects width rules only; the code still pushes the positive number and then negates it.
  if (out.constant) out.constant = -*out.constant;
  const char code[] = {static_cast<char>(is_not ? expr::kNot : expr::kNegate)};
  return Emit(std::string_view(code, 1), 0, token.position);
}

bool Compiler::Primary(Operand& out) {
  const Token& token = Take();
  out = Operand{};
  out.position = token.position;
  switch (token.kind) {
    case TokenKind::kNumber: {
      std::optional<std::string> bytes = NumberConstantCode(token.text, token.decimals);
      if (!bytes) return Fail("Number too long", token.position);
      out.decimals = token.decimals;
      out.width = static_cast<int>(token.text.size());
      out.constant = ReadConstant(token.text);
      return Emit(*bytes, 1, token.position);
    }
    case TokenKind::kText:
      out.type = 'C';
      out.width = static_cast<int>(token.text.size());
      return Emit(TextConstantCode(token.text), 1, token.position);
    case TokenKind::kTrue:
    case TokenKind::kFalse: {
      out.type = 'L';
      out.width = 1;
      const char code[] = {static_cast<char>(token.kind == TokenKind::kTrue ? expr::kPushTrue : expr::kPushFalse)};
      return Emit(std::string_view(code, 1), 1, token.position);
    }
    case TokenKind::kLeftParen: {
      if (!Expression(0, out)) return false;
      // Later type errors then point at the parenthesis. Type, width and constant pass through
      // unchanged, so (3) still counts as a constant.
      out.position = token.position;
      if (Peek().kind != TokenKind::kRightParen) return Fail("Missing )", Peek().position);
      Take();
      return true;
    }
    case TokenKind::kName:
      // A following "(" decides: the name is then looked up as a function even if a field is
      // called the same.
      return Peek().kind == TokenKind::kLeftParen ? Call(token, out) : Field(token, out);
    default:
      return Fail("Missing operand", token.position);
  }
}

bool Compiler::Field(const Token& name, Operand& out) {
  std::optional<FieldOperand> field = FindField(block_, name.text);
  if (!field) return Fail("Unknown field name", name.position);
  if (field->type == 'M') return Fail("Memo field not allowed", name.position);
  if (field->type != 'C' && field->type != 'N' && field->type != 'D' && field->type != 'L') {
    return Fail("Field type not allowed", name.position);
  }
  out.type = field->type;
  out.decimals = field->type == 'N' ? field->decimals : 0;
  out.width = field->type == 'L' ? 1 : field->width;
  return Emit(FieldCode(*field), 1, name.position);
}

std::string CompiledExpression::message() const {
  return ok() ? std::string() : error + " at position " + std::to_string(error_position);
}

CompiledExpression CompileExpression(std::string_view text, const common::SharedBlock& block) {
  CompiledExpression compiled;
  LexResult lexed = Tokenize(text);
  if (!lexed.error.empty()) {
    compiled.error = lexed.error;
    compiled.error_position = lexed.error_position;
    return compiled;
  }
  // The compiler holds references to the tokens and the block, so both must outlive it.
  Compiler compiler(lexed.tokens, block);
  Operand result;
  if (!compiler.Run(result)) {
    compiled.error = compiler.error();
    compiled.error_position = compiler.error_position();
    return compiled;
  }
  // The width is an upper bound, so two 60-character fields joined are refused at 120 even if
  // their contents are shorter. The fault concerns the whole result, hence position 1.
  if (result.type == 'C' && (result.width < 1 || result.width > kMaxKeyLength)) {
    compiled.error = result.width < 1 ? "Key is always empty" : "Key longer than 100 characters";
    compiled.error_position = 1;
    return compiled;
  }
  compiled.code = std::move(compiler.code());
  compiled.result_type = result.type;
  compiled.decimals = result.type == 'N' ? result.decimals : 0;
  compiled.key_type = result.type == 'N' || result.type == 'D' ? result.type : 'C';
  compiled.key_length = result.type == 'C' ? result.width : (result.type == 'L' ? 1 : 8);
  return compiled;
}

}  // namespace kv::expr
