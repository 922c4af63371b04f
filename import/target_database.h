// The new database of an import: created from the field table in data slot 0 of the engine and
// filled with the rows a reader delivers, in order (`WriteRow`) or cell by cell (`PutCell`).
//
// Field block (far memory, one entry per imported field in table order):
//   offset  size  meaning
//   0       11    name, padded with bytes of value 0
//   11      1     type character
//   12      1     width
//   13      1     decimal places
// Record: the stored values of the imported fields, concatenated (record_text.h); it is copied into
// the slot's record buffer (far memory of record_length bytes) before each write.
//
// Row collector invariants (PutCell / FinishRows):
//   1. Every record number 1..LastWritten exists; rows that received no cell are blank records.
//   2. Records are only ever appended (InsertRecord of count + 1) or overwritten (WriteRecord); a
//      row given again after it was written is read back first, so it keeps its other cells.
//   3. RowPending is set exactly when CurrentRow holds a cell not yet written.
// Every engine call goes through the caller's check (the engine error screen), which retries it or
// leaves the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/engine_calls.h"
#include "common/shared_block.h"
#include "import/field_table.h"
#include "import/record_text.h"

namespace kv::pc {
class Machine;
}

namespace kv::import {

inline constexpr int16_t kImportDataSlot = 0;
inline constexpr int16_t kInsertMode = 1;
inline constexpr int16_t kOverwriteMode = 2;
// The last record number the client interface can carry.
inline constexpr uint32_t kLastRecordNumber = 65535;

class TargetDatabase {
 public:
  TargetDatabase(pc::Machine& pc, common::SharedBlock& shared, FieldTable& table, common::EngineCalls& engine)
      : pc_(pc), shared_(shared), table_(table), engine_(engine) {}
  ~TargetDatabase();
  TargetDatabase(const TargetDatabase&) = delete;
  TargetDatabase& operator=(const TargetDatabase&) = delete;

  // Creates and opens data_drive + data_path + database_name + ".DBF"; false when DOS has no
  // memory for the field block or the record buffer.
  bool CreateTargetDatabase();
  bool is_open() const { return open_; }

  // What the stored forms lost so far in this import.
  ValueLosses& losses() { return losses_; }

  void ClearRow();
  void WriteRow(uint16_t n);
  void WriteBlankRecord(uint16_t n);
  void ReadRowBack(uint16_t n);
  void PutCell(uint16_t r, int c, std::string_view value);
  void FinishRows();
  // The rows delivered so far by WriteRow or the collector: the highest record number written.
  uint16_t LastWritten() const { return last_written_; }

  // FlushDataFile: the records the engine still holds, and their count, are on disk afterwards.
  void Flush();
  // CloseDataFile and the buffers freed; nothing when it is not open. `checked` false closes
  // without the error screen (on a way out of the program, where nothing could be retried).
  void close(bool checked = true);

 private:
  bool allocate_field_block(int field_count);
  void describe_in_shared_block();
  void write_record(uint16_t n, const std::string& record);
  void write_current_row();
  void free_buffers();

  pc::Machine& pc_;
  common::SharedBlock& shared_;
  FieldTable& table_;
  common::EngineCalls& engine_;
  ValueLosses losses_;
  bool open_ = false;
  uint16_t field_block_ = 0;
  uint16_t record_buffer_ = 0;
  uint16_t current_row_ = 1;
  uint16_t last_written_ = 0;
  bool row_pending_ = false;
};

}  // namespace kv::import
