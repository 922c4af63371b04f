// Operand codes of the key-expression compiler; see expression_constants.h.
#include "expression/expression_constants.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "common/text_utils.h"
#include "expression/expression_bytecode.h"

namespace kv::expr {

// Looks up fields in the shared block and encodes operands as the bytes the evaluator reads.
// FindField's result supplies the type and number for FieldCode, while NumberConstantCode relies
// on ReadConstant for the value. Field slots start at 1, and the first matching name wins.
std::optional<FieldOperand> FindField(const common::SharedBlock& block, std::string_view name) {
  std::string wanted = common::upper_cased(name);
  int count = std::min<int>(block.field_count, common::kFieldSlots - 1);
  for (int i = 1; i <= count; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (common::upper_cased(common::trim_right(block.field_name[slot])) != wanted) continue;
    FieldOperand field;
    field.number = i;
    field.type = common::upper_cased(std::string(1, static_cast<char>(block.field_type[slot])))[0];
    field.decimals = std::max<int>(block.field_decimals[slot], 0);
    field.width = std::clamp<int>(block.field_length[slot], 0, expr::kMaxText);
    return field;
  }
  return std::nullopt;
}

// The braces build a string of exactly four characters, so the 0 byte in the middle is kept.
std::string FieldCode(const FieldOperand& field) {
  return {static_cast<char>(expr::kPushField), field.type, '\0', static_cast<char>(field.number)};
}

std::string TextConstantCode(std::string_view text) {
  std::string code(1, static_cast<char>(expr::kPushText));
  code.append(text);
  code.push_back('\0');
  return code;
}

// strtod needs a terminated string, which a string_view does not promise, hence the copy.
double ReadConstant(std::string_view typed) { return std::strtod(std::string(typed).c_str(), nullptr); }

std::optional<std::string> NumberConstantCode(std::string_view typed, int decimals) {
  char buffer[64] = {};
  // Without a format, to_chars picks the shortest text that reads back exactly, which fits easily
  // in the buffer. Typed .5 becomes "0.5", padded below with five blanks.
  auto written = std::to_chars(buffer, buffer + sizeof buffer, ReadConstant(typed));
  std::string value(buffer, written.ptr);
  if (value.size() > expr::kConstantTextBytes) return std::nullopt;
  std::replace(value.begin(), value.end(), 'e', 'E');
  std::string code = {static_cast<char>(expr::kPushNumber), static_cast<char>(std::clamp(decimals, 0, 255))};
  code.append(expr::kConstantTextBytes - value.size(), ' ');
  return code + value;
}

}  // namespace kv::expr
