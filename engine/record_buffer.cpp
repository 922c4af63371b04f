// The record buffer: allocation, loading, and the flush of each state; see record_buffer.h.
#include "engine/record_buffer.h"

#include <algorithm>
#include <limits>

#include "engine/os_layer.h"
#include "platform/dos_calls.h"
#include "platform/invariant.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

constexpr uint16_t kLocAllocateBuffer = 3301;
constexpr uint16_t kLocFlushAppendSeek = 1201;
constexpr uint16_t kLocFlushInsertSeek = 1202;
constexpr uint16_t kLocFlushUpdateSeek = 1203;
constexpr uint16_t kLocFlushRemoveSeek = 1204;
constexpr uint16_t kLocFlushBadState = 1205;
constexpr uint16_t kLocFlushWrite = 1206;

constexpr uint16_t kSeekCode = file_error(kOpSeek, kRecordFile);
constexpr uint16_t kWriteCode = file_error(kOpWrite, kRecordFile);

// The invariants of record_buffer.h, checked in debug builds whenever a routine leaves the buffer.
void check_buffer(const DataFileControl& c) {
  KV_INVARIANT(1, !c.buffer.is_null() || (c.in_buffer == 0 && c.first == 0));
  KV_INVARIANT(2, c.in_buffer <= c.records_per_buffer);
  KV_INVARIANT(3, c.buffer_state != kAppend || c.in_buffer == 0 || c.first == c.record_count + 1);
}

// Writes the buffered records at the file position.
int16_t write_buffered(EngineState& e, DataFileControl& c) {
  auto bytes = static_cast<uint16_t>(uint32_t{c.in_buffer} * c.record_length);
  if (os::write(e, c.handle, c.buffer, bytes) < 0) return fail(e.regs, kWriteFailed, kLocFlushWrite, kWriteCode);
  return kDone;
}

// Writes the new records and the 1Ah marker after them at the end of the file; a short write keeps
// what reached the disk whole and leaves the file in order (settle_short_append).
int16_t append_buffered(EngineState& e, DataFileControl& c) {
  int16_t s = seek_checked(e, c.handle, record_offset(c, c.record_count + 1), kLocFlushAppendSeek, kSeekCode);
  if (s != kDone) return s;
  uint32_t bytes = uint32_t{c.in_buffer} * c.record_length;
  e.pc.memory().write8(c.buffer.address() + bytes, kEndOfFile);
  uint16_t written = 0;
  if (os::write_counted(e, c.handle, c.buffer, static_cast<uint16_t>(bytes + 1), written) >= 0) return kDone;
  s = fail(e.regs, kWriteFailed, kLocFlushWrite, kWriteCode);
  settle_short_append(e, c, written);
  return s;
}

// An insert needs `distance` more bytes behind the file's tail. Before any record moves, the disk is
// asked for them: the bytes missing at the file's end are written and cut off again, so that a full
// disk stops the insert while the file is still untouched.
int16_t reserve_gap(EngineState& e, DataFileControl& c, int64_t tail_end, int64_t distance) {
  int64_t end = os::seek(e, c.handle, 0, pc::dos::kFromEnd);
  if (end < 0) return fail(e.regs, kWriteFailed, 1213, kSeekCode);
  const int64_t missing = std::min(tail_end + distance - end, distance);
  if (missing <= 0) return kDone;
  uint16_t written = 0;
  int32_t put = os::write_counted(e, c.handle, c.buffer, static_cast<uint16_t>(missing), written);
  int16_t s = kDone;
  if (put < 0) s = fail(e.regs, kWriteFailed, 1214, kWriteCode);
  const Registers kept = e.regs;
  if (written > 0 && seek_checked(e, c.handle, end, 1213, kSeekCode) == kDone) os::cut_here(e, c.handle);
  e.regs = kept;
  return s;
}

// `keep` tells the caller that a failure left the file as it was, so the buffer may wait for a retry.
int16_t flush_state(EngineState& e, DataFileControl& c, bool& keep) {
  const int64_t records = int64_t{c.in_buffer} * c.record_length;
  keep = false;
  switch (c.buffer_state) {
    case kAppend:
      keep = true;
      return append_buffered(e, c);
    case kInsert: {
      int64_t at = record_offset(c, c.first);
      int64_t tail_end = record_offset(c, c.record_count + 1) + 1;
      int16_t s = reserve_gap(e, c, tail_end, records);
      if (s != kDone) {
        keep = true;
        return s;
      }
      s = seek_checked(e, c.handle, at, kLocFlushInsertSeek, kSeekCode);
      if (s == kDone) s = open_gap(e, c, at, tail_end - at, records);
      return s != kDone ? s : write_buffered(e, c);
    }
    case kUpdate: {
      keep = true;
      int16_t s = seek_checked(e, c.handle, record_offset(c, c.first), kLocFlushUpdateSeek, kSeekCode);
      return s != kDone ? s : write_buffered(e, c);
    }
    case kRemove: {
      int64_t at = record_offset(c, c.first);
      int16_t s = seek_checked(e, c.handle, at, kLocFlushRemoveSeek, kSeekCode);
      if (s != kDone) return s;
      int64_t tail = record_offset(c, c.record_count + 1) + 1 - (at + records);
      return close_gap(e, c, at + records, tail, records);
    }
    default:
      return fail(e.regs, kFailed, kLocFlushBadState, kMemoryCorrupt);
  }
}

}  // namespace

int64_t record_offset(const DataFileControl& c, uint32_t n) {
  return int64_t{c.header_length} + (int64_t{n} - 1) * c.record_length;
}

int16_t seek_checked(EngineState& e, uint16_t handle, int64_t offset, uint16_t location, uint16_t code,
                     int16_t status) {
  if (offset < 0 || offset > std::numeric_limits<int32_t>::max()) {
    e.regs.dos_error = os::kNegativeSeek;
    return fail(e.regs, status, location, code);
  }
  if (os::seek(e, handle, static_cast<int32_t>(offset), pc::dos::kFromStart) < 0) {
    return fail(e.regs, status, location, code);
  }
  return kDone;
}

bool has_pending(const DataFileControl& c) {
  check_buffer(c);
  return c.in_buffer > 0 && (c.buffer_state == kAppend || c.buffer_state == kInsert || c.buffer_state == kUpdate ||
                             c.buffer_state == kRemove);
}

int16_t acquire_buffer(EngineState& e, DataFileControl& c) {
  if (!c.buffer.is_null()) return kDone;
  c.buffer = os::allocate(e, c.buffer_size);
  if (c.buffer.is_null()) return fail(e.regs, kFailed, kLocAllocateBuffer, kMemoryAllocation);
  c.first = 0;
  c.in_buffer = 0;
  check_buffer(c);
  return kDone;
}

void drop_buffer(EngineState& e, DataFileControl& c) {
  os::release(e, c.buffer);
  c.buffer = {};
  c.first = 0;
  c.in_buffer = 0;
  c.buffer_state = kClean;
  check_buffer(c);
}

int16_t load_buffer(EngineState& e, DataFileControl& c, uint32_t start, uint32_t needed, const LoadChecks& checks) {
  c.buffer_state = kClean;
  c.first = 0;
  c.in_buffer = 0;
  int16_t s = seek_checked(e, c.handle, record_offset(c, start), checks.seek_location, checks.seek_code);
  if (s != kDone) {
    drop_buffer(e, c);
    return s;
  }
  auto bytes = static_cast<uint16_t>(uint32_t{c.records_per_buffer} * c.record_length);
  int32_t got = os::read(e, c.handle, c.buffer, bytes);
  if (got < 0) {
    drop_buffer(e, c);
    return fail(e.regs, kFailed, checks.read_location, checks.read_code);
  }
  c.first = start;
  c.in_buffer = static_cast<uint16_t>(static_cast<uint32_t>(got) / c.record_length);
  if (needed < start || needed - start >= c.in_buffer) {
    // The header promises more records than the file holds.
    drop_buffer(e, c);
    return fail(e.regs, kFailed, checks.read_location, checks.read_code);
  }
  check_buffer(c);
  return kDone;
}

int16_t flush_buffer(EngineState& e, DataFileControl& c) {
  if (c.in_buffer == 0 || c.buffer_state == kClean) return kDone;
  bool keep = false;
  int16_t s = flush_state(e, c, keep);
  if (s != kDone) {
    if (!keep) drop_buffer(e, c);
    return s;
  }
  if (c.buffer_state == kAppend || c.buffer_state == kInsert) c.record_count += c.in_buffer;
  if (c.buffer_state == kRemove) c.record_count -= c.in_buffer;
  c.first = 0;
  c.in_buffer = 0;
  c.changed = 1;
  stamp_header_when_due(e, c);
  check_buffer(c);
  return kDone;
}

}  // namespace kv::engine
