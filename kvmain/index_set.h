// The indexes of the current database: open in engine index slots 0..4 (index k in slot k - 1),
// their key expressions read back from the files and compiled for the current field table, and the
// index table of the shared block that the export program reads.
//
// The shared index table while indexes are open:
//   index_count               number of open indexes (0..5)
//   index_names[k - 1]        name of index k (file name without ".NDX")
//   index_expressions[k - 1]  the compiled byte code of its key expression
//   index_key_types[k - 1]    "C", "N" or "D"
//   index_number              the primary index: 0 = record numbers, k = index k
//   index_label               the first 20 characters of the primary index's key expression
//   key_buffer_segment[0..5]  the key buffer: every index slot shares one buffer as long as the
//                             longest key, and every element names it, so a reader that counts
//                             from the index number and one that counts from the slot both find it
// Entries beyond index_count are empty.
//
// Invariants:
//   1. Index k is open in slot k - 1 with the key buffer registered, for k = 1..count(), and the
//      shared table above describes exactly these indexes.
//   2. 0 <= index_number <= count().
//   3. An index enters the set only when its expression compiles for the current database and
//      gives the key type the file was made with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/basic_files.h"
#include "common/shared_block.h"
#include "expression/expression_compiler.h"
#include "kvmain/current_database.h"
#include "kvmain/engine_outcome.h"
#include "kvmain/index_builder.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

inline constexpr int kMaxIndexes = 5;

struct OpenIndexEntry {
  std::string name;        // file name without ".NDX"
  std::string expression;  // the key expression text stored in the file
  CompiledExpression compiled;
};

class IndexSet {
 public:
  IndexSet(pc::Machine& pc, common::SharedBlock& shared) : pc_(pc), shared_(shared) {}
  IndexSet(const IndexSet&) = delete;
  IndexSet& operator=(const IndexSet&) = delete;

  int count() const { return static_cast<int>(entries_.size()); }
  const OpenIndexEntry& entry(int k) const { return entries_.at(static_cast<size_t>(k - 1)); }
  bool contains(const std::string& name) const;
  int primary() const { return shared_.index_number; }

  // Opens the index file `name` of the data directory as the next index. The shared table is
  // brought up to date; the primary index is not changed.
  Outcome open(const std::string& name);
  // Builds a new index (index_builder.h) as the next index.
  Outcome create(CurrentDatabase& database, const IndexPlan& plan, const IndexProgress& progress);
  // Walks index k against `database` (index_check.h).
  Outcome check(int k, CurrentDatabase& database) const;
  // Builds index k again from its expression over the records of `database`. When the build fails
  // the index file is as it was and stays open in its slot.
  Outcome rebuild(int k, CurrentDatabase& database, const IndexProgress& progress);
  // Closes index k and takes it out of the set; the indexes after it move down one slot. The
  // primary index stays the same index (record numbers when it was index k).
  void remove(int k);
  // Makes index k (0 = record numbers) the primary index; k beyond count() means the last index.
  void set_primary(int k);
  // Closes every index and frees the key buffer; the shared table is emptied.
  void close_all();
  // Before a chain: the key buffer goes to the parent process (see client/far_blocks.h).
  void hand_over();

 private:
  Outcome ensure_key_buffer();
  Outcome reopen(int k);
  Outcome read_expression(int16_t slot, std::string& expression, int16_t& key_type);
  void publish();

  pc::Machine& pc_;
  common::SharedBlock& shared_;
  std::vector<OpenIndexEntry> entries_;
  uint16_t key_segment_ = 0;
};

}  // namespace kv::kvmain
