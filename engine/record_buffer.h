// The one record buffer per open record file: its states and the moves between them.
//
// The buffer is DOS memory of `buffer_size` bytes holding `records_per_buffer` whole records (flag byte
// included) and one spare byte, so that an append can write the records and the 1Ah marker at once.
//
//   state    buffer holds                                   a flush does
//   clean    nothing, or records first.. as in the file      nothing
//   append   new records for positions count + 1..          write them and 1Ah at the end; count += n
//   insert   new records for positions first..              move records first..count and 1Ah up by n
//            (before the file's record first)               records, write the batch into the gap
//   update   records first.. read from the file, changed    write the whole buffer back at first
//   remove   nothing: n records from first are to go        move the records after them and 1Ah
//                                                           down by n records; count -= n
//
// Invariants:
//   1. No buffer held => in_buffer == 0 and first == 0.
//   2. in_buffer <= records_per_buffer, and records_per_buffer >= 1 for every open file.
//   3. append => first == record_count + 1 while records wait.
//   4. The logical record number k of a buffered record is first + its place.
//   5. The file on disk is always a whole record file up to `record_count`: a failed append leaves
//      no fragment behind the records and ends in the marker (settle_short_append).
//
//            read_record (miss)          change_record            insert_record
//   clean ----------------------> clean ---------------> update   clean/update ---> append | insert
//     ^                                                    |       append/insert ---(same batch)
//     |        flush_buffer (state kept, buffer emptied)   |       remove_record: flush, remove, flush
//     +------------------------------------------------ any state ---> drop_buffer after an I/O error
//                                                    while records moved (a failed append, update or
//                                                    gap reservation keeps the buffer for a retry)
#pragma once

#include <cstdint>

#include "engine/record_file.h"

namespace kv::engine {

// Location and code pairs for the checks a routine makes while loading the buffer.
struct LoadChecks {
  uint16_t seek_location = 0, seek_code = 0;
  uint16_t read_location = 0, read_code = 0;
};

// Allocates the buffer if none is held (3301, 12h, status 1 on failure).
int16_t acquire_buffer(EngineState& e, DataFileControl& c);
// Releases the buffer and forgets what it held; the state becomes clean.
void drop_buffer(EngineState& e, DataFileControl& c);
// Fills the buffer from record `start` on (clean state); `needed` must then be in the buffer, else
// the file is shorter than its header says and the read check fails. Drops the buffer on failure.
int16_t load_buffer(EngineState& e, DataFileControl& c, uint32_t start, uint32_t needed, const LoadChecks& checks);
// Writes what waits in the buffer (locations 1201-1206). When the write fails, records that did not
// reach the disk stay in the buffer (append, update, and an insert that found no room for its gap),
// so that the same request made again goes on where the failed one stopped; only a failure in the
// middle of moving records drops the buffer.
int16_t flush_buffer(EngineState& e, DataFileControl& c);
// True when the state has records waiting to be written.
bool has_pending(const DataFileControl& c);

// The header's date and count (record_header.cpp): `stamp_header` rewrites them now (the given
// locations for a failed seek and write); `stamp_header_when_due` does so when the count on disk is
// behind and was written more than half a second ago, and never fails the request.
int16_t stamp_header(EngineState& e, DataFileControl& c, uint16_t seek_location, uint16_t write_location);
void stamp_header_when_due(EngineState& e, DataFileControl& c);
// After an append of which DOS wrote only `written` bytes: the whole records join the file, the file
// ends in the 1Ah marker right after them with the count in its header, and the rest stays buffered.
void settle_short_append(EngineState& e, DataFileControl& c, uint16_t written);

// File offset of record n, and a seek there; offsets beyond DOS's range fail like a bad seek.
int64_t record_offset(const DataFileControl& c, uint32_t n);
int16_t seek_checked(EngineState& e, uint16_t handle, int64_t offset, uint16_t location, uint16_t code,
                     int16_t status = kFailed);

// The tail moves of insert and remove (record_moves.cpp): `tail_start` is the offset of the first
// byte to move, `tail_bytes` the length up to and including the 1Ah marker, `distance` the gap.
int16_t open_gap(EngineState& e, DataFileControl& c, int64_t tail_start, int64_t tail_bytes, int64_t distance);
int16_t close_gap(EngineState& e, DataFileControl& c, int64_t tail_start, int64_t tail_bytes, int64_t distance);

}  // namespace kv::engine
