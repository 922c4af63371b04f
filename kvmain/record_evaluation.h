// A compiled expression evaluated against one record, and the index key an evaluation gives.
//
// Key bytes, as the engine stores and compares them:
//   "C"       the result text cut or padded to the key length; the padding is blanks, or the
//             inverted blank (255 - 32) when the expression inverted its value, so that a padded
//             key sorts as the inverted padded text would
//   "N", "D"  the value (a date as its day number) as an 8-byte IEEE double, little-endian
// A record whose evaluation failed gets the key of an empty value (blanks, or 0), so every record
// of the file still has its entry in the index.
#pragma once

#include <string>
#include <string_view>

#include "common/shared_block.h"
#include "expression/expression_evaluator.h"
#include "kvmain/current_database.h"

namespace kv::kvmain {

// Evaluates `code` for `view`; `display_mode` clear gives values as an index stores them.
expr::EvalOutputs evaluate_record(const common::SharedBlock& shared, const expr::EvalServices& services,
                                  std::string_view code, const RecordView& view, bool display_mode);

std::string key_bytes(char key_type, int key_length, const expr::EvalOutputs& result);

}  // namespace kv::kvmain
