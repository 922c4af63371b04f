// Function calls of the key-expression compiler: NAME(argument, ...). The name selects the candidate
// function numbers from `function_names`, the number of arguments written picks one of them (the
// way SUBSTR and STR find their variants), and its letter in `function_types` gives the argument
// and result types (expression_signatures.h).
#include "expression/expression_compiler_parser.h"

namespace kv::expr {

bool Compiler::Call(const Token& name, Operand& out) {
  std::vector<int> numbers = FunctionNumbers(block_.function_names, name.text);
  if (numbers.empty()) return Fail("Unknown function", name.position);
  Take();  // "("
  std::vector<Operand> args;
  if (!Arguments(args)) return false;
  const std::string& letters = block_.function_types;
  const int count = static_cast<int>(args.size());
  int chosen = 0;
  for (int n : numbers) {
    if (static_cast<size_t>(n) <= letters.size() && expr::ArgumentCount(letters[static_cast<size_t>(n - 1)]) == count) {
      chosen = n;
      break;
    }
  }
  if (chosen == 0) return Fail("Wrong number of arguments", name.position);
  std::optional<Signature> signature = DecodeSignature(letters[static_cast<size_t>(chosen - 1)]);
  if (!signature || signature->arguments.size() != args.size()) {
    return Fail("Unknown function", name.position);
  }
  if (!CheckArguments(*signature, args)) return false;
  out = Operand{};
  out.position = name.position;
  switch (signature->result) {
    case '1':
      out.type = args[0].type;
      break;
    case '2':
      out.type = args[1].type;
      break;
    default:
      out.type = signature->result;
      break;
  }
  ApplyFunctionRules(chosen, args, block_, out);
  const char code[] = {static_cast<char>(expr::kCall), static_cast<char>(chosen)};
  return Emit(std::string_view(code, 2), 1 - count, name.position);
}

// The arguments after "(" up to and with the closing ")".
bool Compiler::Arguments(std::vector<Operand>& args) {
  if (Peek().kind == TokenKind::kRightParen) {
    Take();
    return true;
  }
  while (true) {
    Operand arg;
    if (!Expression(0, arg)) return false;
    args.push_back(arg);
    const Token& next = Take();
    if (next.kind == TokenKind::kRightParen) return true;
    if (next.kind != TokenKind::kComma) return Fail("Missing )", next.position);
  }
}

bool Compiler::CheckArguments(const Signature& signature, const std::vector<Operand>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    char wanted = signature.arguments[i];
    if (wanted != '?' && args[i].type != wanted) return Fail("Type mismatch", args[i].position);
  }
  // IF and IIF: the two results must be of one type.
  if (signature.result == '2' && args.size() > 2 && args[2].type != args[1].type) {
    return Fail("Type mismatch", args[2].position);
  }
  return true;
}

}  // namespace kv::expr
