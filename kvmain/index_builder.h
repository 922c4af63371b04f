// Making a new index for the current database: the index file created with the key type and length
// its compiled expression gives, then one key per record, computed by the evaluator in key mode and
// handed to the engine with the record's number; the engine sorts them and writes the tree at once.
//
// Guarantees:
//   1. On success the new index is open in the given slot with the given key buffer and holds one
//      entry for every record of the file, deleted records included.
//   2. On failure the slot is closed and the half-made file is removed; the database and the
//      other indexes are not touched.
//   3. The file of the index's name is either the finished index or what it was before the build:
//      the build works on NAME.NX$, which is renamed only once it is flushed and closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/shared_block.h"
#include "expression/expression_compiler.h"
#include "kvmain/current_database.h"
#include "kvmain/engine_outcome.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

// The main menu compiles its key expressions with the expression library's compiler.
using expr::CompiledExpression;
using expr::CompileExpression;
using expr::kMaxKeyLength;

struct IndexPlan {
  std::string name;        // file name without ".NDX"
  std::string expression;  // the key expression as the user typed it
  CompiledExpression compiled;
};

// Called after each record with its number.
using IndexProgress = std::function<void(uint16_t record)>;

Outcome build_index(pc::Machine& pc, common::SharedBlock& shared, CurrentDatabase& database, const IndexPlan& plan,
                    int16_t slot, uint16_t key_segment, const IndexProgress& progress);

}  // namespace kv::kvmain
