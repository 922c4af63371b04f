// The stack machine of the expression evaluator; see expression_evaluator.h.
//
// One pass over the code, one byte at a time:
//   F0h..F5h  push an operand (the bytes after the code are read by `Next`, 0 beyond the end)
//   D0h n     pop the arguments of function n and push its result
//   other     pop one operand (60h, B0h) or two (every other code), then run the operator; a code
//             that is no operator gives "Illegal op code" after its operands were taken
// Invariants: -1 <= top_ <= limit_ <= 19; `pos_` only grows and never passes the end of the code.
#include "expression/expression_evaluator.h"

#include <algorithm>
#include <cstring>

#include "common/date_number.h"
#include "expression/expression_context.h"
#include "expression/expression_errors.h"

namespace kv::expr {
namespace {

// The evaluation stack: entries 0..19, the first argument of an operation deepest.
using ValueStack = std::array<Value, kStackEntries>;

class Evaluation {
 public:
  Evaluation(const EvalInputs& inputs, std::string_view code)
      : context_{inputs}, code_(code), limit_(std::clamp<int>(inputs.block.stack_limit, -1, kStackEntries - 1)) {}

  int Run(Value& result);
  bool invert_used() const { return context_.invert_used; }

 private:
  uint8_t Next() { return pos_ < code_.size() ? static_cast<uint8_t>(code_[pos_++]) : 0; }
  int Step(uint8_t code);
  int Push(Value value);
  int PushText();
  int PushConstant(char type);
  int PushField();
  int Pop(int count);
  int ApplyOperator(uint8_t code);
  int CallFunction();

  EvalContext context_;
  std::string_view code_;
  size_t pos_ = 0;
  ValueStack stack_{};
  int top_ = -1;
  int limit_ = kStackEntries - 1;
  std::array<Value, 4> args_{};  // the operands of the current operation, first argument first
};

int Evaluation::Run(Value& result) {
  while (pos_ < code_.size()) {
    if (int error = Step(Next())) return error;
  }
  if (top_ < 0) return kStackEmpty;
  if (top_ > 0) return kExtraOperands;
  result = stack_[0];
  return kNoError;
}

int Evaluation::Step(uint8_t code) {
  switch (code) {
    case kPushFalse:
      return Push(LogicalValue(false));
    case kPushTrue:
      return Push(LogicalValue(true));
    case kPushText:
      return PushText();
    case kPushNumber:
      return PushConstant('N');
    case kPushDate:
      return PushConstant('D');
    case kPushField:
      return PushField();
    case kCall:
      return CallFunction();
    default:
      return ApplyOperator(code);
  }
}

int Evaluation::Push(Value value) {
  if (top_ + 1 > limit_) return kStackOverflow;
  if (value.type != 'N') value.decimals = 0;
  if (value.type == 'C' && value.text.size() > kMaxText) value.text.resize(kMaxText);
  stack_[static_cast<size_t>(++top_)] = std::move(value);
  return kNoError;
}

int Evaluation::PushText() {
  size_t end = code_.find('\0', pos_);
  if (end == std::string_view::npos) end = code_.size();
  std::string text(code_.substr(pos_, end - pos_));
  pos_ = std::min(end + 1, code_.size());
  return Push(TextValue(std::move(text)));
}

int Evaluation::PushConstant(char type) {
  int decimals = type == 'N' ? Next() : 0;
  char text[kConstantTextBytes] = {};
  for (char& c : text) c = static_cast<char>(Next());
  Value value;
  int error = SetNumber(value, ReadNumber(std::string_view(text, sizeof text)), decimals);
  if (error) return error;
  value.type = type;
  return Push(std::move(value));
}

// Field n of the current record, padded with blanks or cut to its width, as the operand's type.
int Evaluation::PushField() {
  char type = static_cast<char>(Next());
  Next();  // not used
  int n = Next();
  const common::SharedBlock& block = context_.inputs.block;
  int count = std::min<int>(block.field_count, common::kFieldSlots - 1);
  if (n < 1 || n > count) return kBadFieldFetch;
  std::span<const std::string> values = context_.inputs.record.field_values;
  const auto slot = static_cast<size_t>(n);
  std::string text = slot <= values.size() ? values[slot - 1] : std::string();
  text.resize(static_cast<size_t>(std::clamp<int>(block.field_length[slot], 0, kMaxText)), ' ');
  Value value;
  int error = kNoError;
  char first = text.empty() ? ' ' : text[0];
  switch (type) {
    case 'N':
      error = SetNumber(value, ReadNumber(text), std::max<int>(block.field_decimals[slot], 0));
      break;
    case 'D':
      error = SetDate(value, common::date_to_day_number(text));
      break;
    case 'L':
      value = LogicalValue(first == 'T' || first == 't' || first == 'Y' || first == 'y');
      break;
    default:
      value = Value{std::move(text), type, 0};
      break;
  }
  return error ? error : Push(std::move(value));
}

// Moves the top `count` values into args_, the deepest first.
int Evaluation::Pop(int count) {
  if (top_ + 1 < count) return kStackEmpty;
  for (int i = count - 1; i >= 0; --i) args_[static_cast<size_t>(i)] = std::move(stack_[static_cast<size_t>(top_--)]);
  return kNoError;
}

int Evaluation::ApplyOperator(uint8_t code) {
  int operands = code == kNot || code == kNegate ? 1 : 2;
  if (int error = Pop(operands)) return error;
  const OperatorEntry* entry = FindOperator(code);
  if (entry == nullptr) return kIllegalOpCode;
  Value result;
  if (int error = entry->handler(Arguments(args_.data(), static_cast<size_t>(operands)), result)) return error;
  return Push(std::move(result));
}

int Evaluation::CallFunction() {
  int n = Next();
  const std::string& letters = context_.inputs.block.function_types;
  if (n < 1 || n > kFunctionCount || static_cast<size_t>(n) > letters.size()) return kIllegalOpCode;
  int count = ArgumentCount(letters[static_cast<size_t>(n - 1)]);
  if (int error = Pop(count)) return error;
  const FunctionEntry& entry = kFunctionTable[static_cast<size_t>(n)];
  // A letter table that disagrees with the handler would hand it the wrong number of arguments.
  if (static_cast<size_t>(count) != std::strlen(entry.arguments)) return kIllegalOpCode;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    char wanted = entry.arguments[i];
    if (wanted != '?' && args_[i].type != wanted) return kTypeMismatch;
  }
  Value result;
  if (int error = entry.handler(context_, Arguments(args_.data(), static_cast<size_t>(count)), result)) return error;
  return Push(std::move(result));
}

}  // namespace

void EvaluateExpression(const EvalInputs& inputs, std::string_view ExprCode, EvalOutputs& outputs) {
  if (ExprCode.empty()) {
    outputs.EvalError = kEmptyExpression;
    return;
  }
  Evaluation evaluation(inputs, ExprCode);
  Value result;
  int error = evaluation.Run(result);
  outputs.InvertUsed = evaluation.invert_used();
  outputs.EvalError = error;
  if (error != kNoError) result = Value{};
  if (result.type == 'L') result.text = TruthOf(result) ? "Y" : "N";
  outputs.ResultText = std::move(result.text);
  outputs.ResultType = result.type;
  outputs.ResultDecimals = result.decimals;
}

}  // namespace kv::expr
