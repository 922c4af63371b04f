// The error codes of the expression evaluator and the messages shown for them.
//
// | code | text                 | raised when                                                     |
// |------|----------------------|-----------------------------------------------------------------|
// | 0, 1 | -                    | no error (1: the expression is empty); nothing is shown          |
// | 2    | "Illegal op code "   | a byte that is no operator or operand, function number not 1..60 |
// | 3    | "Type mismatch "     | an operand or argument of the wrong type                         |
// | 4    | "Stack overflow "    | more values than the stack holds                                 |
// | 5    | "Stack empty"        | too few operands; nothing left at the end                        |
// | 6    | "Illegal arguments"  | an argument out of range, division by 0, no 16-bit integer      |
// | 7    | "Bad field fetch"    | a field operand naming a field outside the field table          |
// | 8    | "Overflow "          | EXP above 88, a result beyond the range of a double             |
// | 9    | "Extra operands "    | more than one value left at the end                              |
// | 10   | "Out of memory"      | never raised                                                     |
// | else | "Unknown error"      |                                                                  |
//
// `ShowEvalError` beeps, clears row 24 and writes "Error : " and the text at row 24, column 1, with
// the cursor put back where it was. The screen is reached through one hook, `EvalErrorScreen`, so the
// evaluator itself stays free of video code.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kv::expr {

enum EvalErrorCode : int {
  kNoError = 0,
  kEmptyExpression = 1,
  kIllegalOpCode = 2,
  kTypeMismatch = 3,
  kStackOverflow = 4,
  kStackEmpty = 5,
  kIllegalArguments = 6,
  kBadFieldFetch = 7,
  kOverflow = 8,
  kExtraOperands = 9,
  kOutOfMemory = 10,
};

// The text of a code, as the table above gives it.
std::string_view EvalErrorText(int EvalError);

// The whole row-24 message, "Error : " + text; empty for codes 0 and 1.
std::string EvalErrorMessage(int EvalError);

// What the message needs from the screen: beep, clear row 24, write at row 24 column 1 in the
// message colours, keeping the cursor where it was.
struct EvalErrorScreen {
  std::function<void(std::string_view message)> show_on_row_24;
};

// Shows the message of a nonzero code through the screen hook; codes 0 and 1 show nothing.
void ShowEvalError(int EvalError, const EvalErrorScreen& screen);

}  // namespace kv::expr
