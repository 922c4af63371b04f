// Evaluating records and making index keys; see record_evaluation.h.
#include "kvmain/record_evaluation.h"

#include "common/number_format.h"
#include "expression/expression_value.h"

namespace kv::kvmain {
namespace {

// Runs compiled code over one record and turns the resulting outputs (error code, result text,
// invert flag) into the bytes of an index key.
constexpr char kInvertedBlank = static_cast<char>(255 - ' ');

}  // namespace

expr::EvalOutputs evaluate_record(const common::SharedBlock& shared, const expr::EvalServices& services,
                                  std::string_view code, const RecordView& view, bool display_mode) {
  expr::EvalInputs inputs{shared, expr::EvalRecord{view.values, view.deleted}, display_mode, services};
  expr::EvalOutputs outputs;
  expr::EvaluateExpression(inputs, code, outputs);
  return outputs;
}

std::string key_bytes(char key_type, int key_length, const expr::EvalOutputs& result) {
  const bool failed = result.EvalError != 0;
  if (key_type == 'N' || key_type == 'D') {
    const double value = failed ? 0.0 : expr::ReadNumber(result.ResultText);
    const common::EightBytes bytes = common::ieee_bytes(value);
    return std::string(bytes.begin(), bytes.end());
  }
  std::string key = failed ? std::string() : result.ResultText;
  // A zero or negative length becomes 0 before the cast, which would turn a negative number into a
  // huge size. With length 5, "AB" gets three padding bytes and "ABCDEFG" is cut to "ABCDE".
  key.resize(static_cast<size_t>(key_length > 0 ? key_length : 0), result.InvertUsed ? kInvertedBlank : ' ');
  return key;
}

}  // namespace kv::kvmain
