// Record files: the data-file layout, the control block kept per open file, and the record
// operations the request handlers (and the combined index requests) call.
//
// File layout (little-endian):
//   offset        size      meaning
//   0             1         signature: 03h, or 83h when a memo field exists
//   1             3         date of last update: year - 1900, month, day
//   4             4         record count
//   8             2         header length = offset of record 1
//   10            2         record length, the delete-flag byte included
//   12            20        zero (ignored when read)
//   32            32 x n    field descriptors
//   32 + 32n      1         0Dh, end of the descriptors (create adds 00h)
//   header        rl x cnt  records: flag byte (blank = active, anything else = deleted), then the
//                           fields in descriptor order without separators
//   after them    1         1Ah end-of-file marker
// Field descriptor (32 bytes): 0 name (11 bytes, NUL-terminated), 11 type letter, 12-15 zero,
// 16 length, 17 decimals, 18-31 zero.
//
// Every function returns a status (engine_api.h) and, on failure, has recorded ErrorLocation and
// ErrorCode through `fail`. Record numbers are 1-based and 32-bit.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "engine/engine_state.h"
#include "platform/memory.h"

namespace kv::engine {

inline constexpr int kRecordPoolSize = 3;
inline constexpr int kMaxFields = 128;
inline constexpr uint16_t kMaxFieldSum = 4000;
inline constexpr uint8_t kEndOfFile = 0x1A;

// The record buffer's state; 0 marks a free pool entry (record_buffer.h describes the states).
enum BufferState : uint8_t {
  kEntryFree = 0,
  kClean = 1,
  kAppend = 2,
  kInsert = 4,
  kUpdate = 8,
  kRemove = 16,
};

struct DataFileControl {
  uint16_t handle = 0;
  uint8_t buffer_state = kEntryFree;
  uint32_t record_count = 0;  // records in the file, not counting those waiting in the buffer
  uint16_t changed = 0;       // 1 after a flush wrote: close then rewrites date and count
  uint16_t record_length = 0;
  uint16_t buffer_size = 0;
  pc::FarPtr buffer{};  // null while no buffer is held
  uint16_t records_per_buffer = 0;
  uint32_t first = 0;  // record number of the buffer's first record (inserts: where the batch goes)
  uint16_t in_buffer = 0;
  uint8_t month = 0, day = 0, year = 0;
  uint8_t field_count = 0;
  pc::FarPtr field_table{};  // 14 bytes per field in FieldEntry form
  uint16_t header_length = 0;
  uint32_t stamped_count = 0;                          // the count the header on disk holds
  std::chrono::steady_clock::time_point stamped_at{};  // when the engine last wrote that count
};

struct RecordPool {
  std::array<DataFileControl, kRecordPoolSize> entries{};
};

enum class ReadDirection { kForward, kBackward };
enum class ChangeMode : uint8_t { kWriteData = 1, kMarkDeleted = 2, kRecall = 3 };

// --- whole files -------------------------------------------------------------------------------
// CreateDataFile: `fields` holds `field_count` FieldEntry rows; the file is left closed.
int16_t create_record_file(EngineState& e, std::string_view name, int field_count, pc::FarPtr fields);
// OpenDataFile: on status 0 `control` is an in-use pool entry in the clean state.
int16_t open_record_file(EngineState& e, std::string_view name, DataFileControl*& control);
// CloseDataFile: writes what is pending, rewrites date and count when changed, frees the pool entry.
// The entry stays in use (the file open) only when a pending write or the header rewrite failed.
int16_t close_record_file(EngineState& e, DataFileControl& control);
// FlushDataFile and the internal flush: writes the records waiting in the buffer.
int16_t flush_record_file(EngineState& e, DataFileControl& control);
// Lets go of a file whose close failed and whose slot is now given to another file: the handle is
// closed and the pool entry freed without writing anything, since no client can reach what waits
// in its buffer any more (and the file it belongs to may since have been made anew).
void let_go_record_file(EngineState& e, DataFileControl& control);

// --- records -----------------------------------------------------------------------------------
// The count clients see: the file's count plus records waiting to be appended or inserted.
int16_t logical_record_count(EngineState& e, const DataFileControl& control, uint32_t& count);
// Copies record n's data (without the flag byte) to `destination`; deleted := 1 when flagged.
int16_t read_record(EngineState& e, DataFileControl& control, uint32_t n, ReadDirection direction,
                    pc::FarPtr destination, int16_t& deleted);
int16_t change_record(EngineState& e, DataFileControl& control, uint32_t n, ChangeMode mode, pc::FarPtr source);
// Makes `source` record n (1 <= n <= count + 1); former records n.. move up by one.
int16_t insert_record(EngineState& e, DataFileControl& control, uint32_t n, pc::FarPtr source);
int16_t remove_record(EngineState& e, DataFileControl& control, uint32_t n);

// --- per slot, as the request handlers use them ------------------------------------------------
// The open record file of data slot 0..2, or null.
DataFileControl* open_data_file(EngineState& e, int slot);
// The same operations on a slot's file and RecordBuffer. A slot without an open file fails with
// "File not open" (390, 114h, status 1); a slot without a RecordBuffer with "Bad parameter" (3, 124h).
int16_t read_slot_record(EngineState& e, int slot, uint32_t n, ReadDirection direction, int16_t& deleted);
int16_t write_slot_record(EngineState& e, int slot, uint32_t n);
int16_t insert_slot_record(EngineState& e, int slot, uint32_t n);
int16_t slot_record_count(EngineState& e, int slot, uint32_t& count);

// Writes everything pending and closes every open record file (the host's shutdown path); true
// when all went well.
bool close_all_record_files(EngineState& e);

}  // namespace kv::engine
