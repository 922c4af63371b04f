// The current database: its record file open in data slot 0 of the engine, with the far buffers
// the engine moves its field table and records through, and its description in the shared block.
//
// What the shared block holds while a database is open (the import and export programs read it):
//   database_name, record_count, field_count, record_length, record_number, field_name /
//   field_type / field_length / field_decimals 1..field_count (emptied beyond), slot_buffer_a[0]
//   (the field-table buffer) and record_buffer_segment[0] (the record buffer).
//
// Invariants:
//   1. Open: data slot 0 holds the file, both buffers are allocated and registered, and the shared
//      block describes the file as above. Closed: no buffer of this object is allocated and the
//      shared block's database fields are empty (database_name is the caller's).
//   2. `open` either ends open or closed; a failed open leaves nothing allocated and nothing open.
//   3. The engine never sees a record number beyond 65,535: a file whose count does not fit the
//      client interface is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/shared_block.h"
#include "kvmain/engine_outcome.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

inline constexpr int16_t kDataSlot = 0;

// One record as the screens use it: field 1 first, each value as wide as its field.
struct RecordView {
  std::vector<std::string> values;
  bool deleted = false;
};

class CurrentDatabase {
 public:
  CurrentDatabase(pc::Machine& pc, common::SharedBlock& shared) : pc_(pc), shared_(shared) {}
  CurrentDatabase(const CurrentDatabase&) = delete;
  CurrentDatabase& operator=(const CurrentDatabase&) = delete;

  // Opens `name` (without extension) of the data drive and path. On success the shared block
  // describes it; `database_name` is not changed here.
  Outcome open(const std::string& name);
  // Closes data slot 0 and frees the buffers; the shared database fields are emptied.
  void close();
  bool is_open() const { return open_; }

  // Reads record `record` into `view` (and `record_number`).
  Outcome read(uint16_t record, RecordView& view);

  // Before a chain: the buffers go to the parent process, so they stay registered and valid while
  // the next program uses the open file. The object keeps them: when the chain fails the database
  // stays as it was, and closing frees them whoever owns them.
  void hand_over();

 private:
  Outcome open_file(const std::string& name);
  void load_field_table(int16_t field_count);
  void clear_shared_fields();
  void free_buffers();
  void check_state() const;  // invariants 1 and 2, in debug builds

  pc::Machine& pc_;
  common::SharedBlock& shared_;
  bool open_ = false;
  uint16_t field_table_segment_ = 0;
  uint16_t record_segment_ = 0;
  std::string name_;
};

}  // namespace kv::kvmain
