// A small database and record for the expression tests, a byte-code assembler, and one call that
// evaluates code against the record with a fixed clock (31 December 1999, 23:59:58).
//
// Fields of the sample database (field number, name, type, width, decimals: value):
//   1 NAME   C 10   "Smith"          5 BORN  D 8     "19860301"
//   2 FIRST  C 8    "anna"           6 PAID  L 1     "y"
//   3 AMOUNT N 8,2  "  123.45"       7 NOTES M 10    "         1"
//   4 COUNT  N 4    "  -7"           8 CITY  C 12    "new york"
// Record 3 of 10, record length 61, database "PEOPLE", not deleted.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/shared_block.h"
#include "expression/expression_bytecode.h"
#include "expression/expression_evaluator.h"

namespace kv::test::expr_code {

inline std::string Op(uint8_t code) { return std::string(1, static_cast<char>(code)); }
inline std::string Fn(int number) { return Op(kv::expr::kCall) + Op(static_cast<uint8_t>(number)); }
inline std::string True() { return Op(kv::expr::kPushTrue); }
inline std::string False() { return Op(kv::expr::kPushFalse); }
inline std::string Txt(std::string_view text) { return Op(kv::expr::kPushText) + std::string(text) + '\0'; }
inline std::string Fld(char type, int number) {
  return Op(kv::expr::kPushField) + type + '\0' + Op(static_cast<uint8_t>(number));
}
// A numeric constant; `text` is padded on the left to its 8 bytes.
inline std::string Num(std::string_view text, int decimals = 0) {
  std::string padded = std::string(8 - std::min<size_t>(8, text.size()), ' ') + std::string(text.substr(0, 8));
  return Op(kv::expr::kPushNumber) + Op(static_cast<uint8_t>(decimals)) + padded;
}
inline std::string Dat(std::string_view day_number) {
  return Op(kv::expr::kPushDate) + std::string(8 - day_number.size(), ' ') + std::string(day_number);
}

}  // namespace kv::test::expr_code

namespace kv::test {

inline constexpr double kSampleToday = 2451544;  // 31 December 1999

struct SampleDatabase {
  common::SharedBlock block;
  std::vector<std::string> values = {"Smith", "anna", "  123.45", "  -7", "19860301", "y", "         1", "new york"};
  bool deleted = false;
  expr::EvalServices services;

  SampleDatabase() {
    common::set_start_values(block, common::StartValues{});
    struct Field {
      const char* name;
      char type;
      int width, decimals;
    };
    const Field fields[] = {{"NAME", 'C', 10, 0}, {"FIRST", 'C', 8, 0}, {"AMOUNT", 'N', 8, 2}, {"COUNT", 'N', 4, 0},
                            {"BORN", 'D', 8, 0},  {"PAID", 'L', 1, 0},  {"NOTES", 'M', 10, 0}, {"CITY", 'C', 12, 0}};
    size_t n = 0;
    for (const Field& f : fields) {
      ++n;
      block.field_name[n] = f.name;
      block.field_type[n] = f.type;
      block.field_length[n] = static_cast<int16_t>(f.width);
      block.field_decimals[n] = static_cast<int16_t>(f.decimals);
    }
    block.field_count = static_cast<int16_t>(n);
    block.database_name = "PEOPLE";
    block.record_count = 10;
    block.record_number = 3;
    block.record_length = 61;
    services.clock = [] { return expr::ClockReading{1999, 12, 31, 23, 59, 58}; };
    services.random = [] { return 0.25; };
  }

  expr::EvalOutputs Evaluate(std::string_view code, bool display_mode = true) const {
    expr::EvalInputs inputs{block, expr::EvalRecord{values, deleted}, display_mode, services};
    expr::EvalOutputs outputs;
    expr::EvaluateExpression(inputs, code, outputs);
    return outputs;
  }
};

}  // namespace kv::test
