// Error texts of the expression evaluator; see expression_errors.h.
#include "expression/expression_errors.h"

namespace kv::expr {

// Maps evaluator error codes to texts, wraps them as messages and hands them to a screen callback.
// Success and an empty expression both give an empty text, which keeps ShowEvalError silent; codes
// not listed become "Unknown error".
std::string_view EvalErrorText(int EvalError) {
  switch (EvalError) {
    case kNoError:
    case kEmptyExpression:
      return "";
    case kIllegalOpCode:
      return "Illegal op code ";
    case kTypeMismatch:
      return "Type mismatch ";
    case kStackOverflow:
      return "Stack overflow ";
    case kStackEmpty:
      return "Stack empty";
    case kIllegalArguments:
      return "Illegal arguments";
    case kBadFieldFetch:
      return "Bad field fetch";
    case kOverflow:
      return "Overflow ";
    case kExtraOperands:
      return "Extra operands ";
    case kOutOfMemory:
      return "Out of memory";
    default:
      return "Unknown error";
  }
}

std::string EvalErrorMessage(int EvalError) {
  // Without this early return the bare prefix would be a non-empty message and ShowEvalError would
  // display it.
  if (EvalError == kNoError || EvalError == kEmptyExpression) return "";
  return "Error : " + std::string(EvalErrorText(EvalError));
}

void ShowEvalError(int EvalError, const EvalErrorScreen& screen) {
  std::string message = EvalErrorMessage(EvalError);
  // A screen without a callback is allowed; the message is then dropped.
  if (message.empty() || !screen.show_on_row_24) return;
  screen.show_on_row_24(message);
}

}  // namespace kv::expr
