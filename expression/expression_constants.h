// The operand codes the key-expression compiler writes (layouts in expression/expression_bytecode.h):
//
// | operand   | bytes                                                                        |
// |-----------|------------------------------------------------------------------------------|
// | number    | F3h, decimals as typed (1 byte, at most 255), the value text in 8 bytes,     |
// |           | right-aligned with blanks; the shortest text that reads back as the value   |
// |           | ("12.5" for 12.50, whose decimals byte keeps the 2; "1E+08" for 100000000)  |
// | text      | F2h, the characters, a 0 byte                                                |
// | field     | F5h, the field's type letter, 0, the field number (1-based)                  |
//
// A number whose shortest text needs more than 8 characters cannot be written (123456789).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/shared_block.h"

namespace kv::expr {

struct FieldOperand {
  int number = 0;  // 1-based
  char type = 'C';
  int decimals = 0;
  int width = 0;  // 0..254
};

// The field of the current database with this name (blanks after the stored name and case do not
// count); none when there is no such field.
std::optional<FieldOperand> FindField(const common::SharedBlock& block, std::string_view name);

std::string FieldCode(const FieldOperand& field);
std::string TextConstantCode(std::string_view text);
// None when the value needs more than 8 characters.
std::optional<std::string> NumberConstantCode(std::string_view typed, int decimals);
double ReadConstant(std::string_view typed);

}  // namespace kv::expr
