// Reading, changing, inserting and removing records through the record buffer. Each operation
// range-checks the record number against the logical count, brings the buffer into the state it
// needs (record_buffer.h) and then touches the one record.
#include "engine/record_buffer.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

// Keeps one run of neighbouring records in memory per file, so that reads and changes near each
// other need few file accesses. buffer_state, first and in_buffer together say what the buffer
// holds: loaded records, or work still waiting for the file. Pending work has to be flushed before
// these three are set for another purpose, so the paths flush, then acquire, then load or fill.
// Changes and inserts may wait there across requests, while a removal is flushed within its own
// request.
constexpr uint16_t kOutOfRange = limit_error(1, kRecordFile);  // 115h
constexpr uint16_t kSeekCode = file_error(kOpSeek, kRecordFile);
constexpr uint16_t kReadCode = file_error(kOpRead, kRecordFile);
constexpr uint16_t kSeekReadCode = file_error(kOpSeekRead, kRecordFile);
constexpr uint8_t kActiveFlag = ' ';
constexpr uint8_t kDeletedFlag = '*';

// Places count from 0: with first = 16, record 18 is at place 2, two record lengths into the
// buffer.
uint32_t place_address(const DataFileControl& c, uint32_t place) {
  return c.buffer.address() + place * c.record_length;
}

// A flush made on the way to another operation: any failure there ends the request with status 4.
int16_t flush_on_the_way(EngineState& e, DataFileControl& c) {
  return flush_buffer(e, c) == kDone ? kDone : kWriteFailed;
}

bool in_buffer(const DataFileControl& c, uint32_t n) {
  // n >= first has to be tested before the subtraction, which is unsigned and would wrap for a
  // smaller n.
  return !c.buffer.is_null() && c.in_buffer > 0 && n >= c.first && n - c.first < c.in_buffer;
}

int16_t range_checked(EngineState& e, const DataFileControl& c, uint32_t n, uint32_t extra, uint16_t location) {
  uint32_t count = 0;
  int16_t s = logical_record_count(e, c, count);
  if (s != kDone) return s;
  // Inserting passes extra = 1, so with 100 records number 101 is accepted as an append. The sum
  // is made in 64 bits so that the largest count plus 1 does not wrap to 0.
  if (n < 1 || n > uint64_t{count} + extra) return fail(e.regs, kRecordOutOfRange, location, kOutOfRange);
  return kDone;
}

uint32_t backward_start(const DataFileControl& c, uint32_t n) {
  // The loaded run ends at n, so the records before it are at hand for the next backward reads:
  // with 10 per buffer, n = 25 starts at 16 and n = 7 at 1.
  return n > c.records_per_buffer ? n + 1 - c.records_per_buffer : 1;
}

// Loads the buffer forward from n for a change (the change locations use the "Seek/Read" code).
int16_t load_for_change(EngineState& e, DataFileControl& c, uint32_t n, uint16_t location) {
  int16_t s = acquire_buffer(e, c);
  if (s != kDone) return s;
  s = load_buffer(e, c, n, n, LoadChecks{location, kSeekReadCode, location, kSeekReadCode});
  if (s == kDone) c.buffer_state = kUpdate;
  return s;
}

}  // namespace

int16_t logical_record_count(EngineState& e, const DataFileControl& c, uint32_t& count) {
  switch (c.buffer_state) {
    case kClean:
    case kUpdate:
      count = c.record_count;
      return kDone;
    case kAppend:
    case kInsert:
      // record_count does not yet include the waiting inserts: 100 in the file and 3 waiting make
      // 103.
      count = c.record_count + c.in_buffer;
      return kDone;
    case kRemove:
      count = c.record_count - c.in_buffer;
      return kDone;
    default:
      return fail(e.regs, kFailed, 1001, kMemoryCorrupt);
  }
}

int16_t read_record(EngineState& e, DataFileControl& c, uint32_t n, ReadDirection direction, pc::FarPtr destination,
                    int16_t& deleted) {
  int16_t s = range_checked(e, c, n, 0, 401);
  if (s != kDone) return s;
  // remove_record sets first and in_buffer without loading a record, so under kRemove the buffer
  // test below would match bytes that are not record n.
  if (c.buffer_state == kRemove && c.in_buffer > 0 && flush_on_the_way(e, c) != kDone) return kWriteFailed;
  if (!in_buffer(c, n)) {
    if (has_pending(c) && flush_on_the_way(e, c) != kDone) return kWriteFailed;
    c.buffer_state = kClean;
    s = acquire_buffer(e, c);
    if (s != kDone) return s;
    uint32_t start = direction == ReadDirection::kForward ? n : backward_start(c, n);
    s = load_buffer(e, c, start, n, LoadChecks{402, kSeekCode, 403, kReadCode});
    if (s != kDone) return s;
  }
  pc::Memory& m = e.pc.memory();
  uint32_t at = place_address(c, n - c.first);
  // Byte 0 of a record is its deletion flag, so the data starts at 1 and is one byte shorter than
  // record_length.
  m.copy(at + 1, destination.address(), c.record_length - 1u);
  deleted = m.read8(at) != kActiveFlag ? 1 : 0;
  return kDone;
}

int16_t change_record(EngineState& e, DataFileControl& c, uint32_t n, ChangeMode mode, pc::FarPtr source) {
  int16_t s = range_checked(e, c, n, 0, 701);
  if (s != kDone) return s;
  if (c.buffer.is_null()) {
    s = load_for_change(e, c, n, 702);
  } else if (c.buffer_state == kRemove) {
    if (flush_on_the_way(e, c) != kDone) return kWriteFailed;
    s = load_for_change(e, c, n, 704);
  } else if (c.buffer_state != kClean && c.buffer_state != kAppend && c.buffer_state != kInsert &&
             c.buffer_state != kUpdate) {
    return fail(e.regs, kFailed, 705, kMemoryCorrupt);
  } else if (in_buffer(c, n)) {
    // kAppend and kInsert must stay: the changed record is itself still waiting to be added, and
    // kUpdate would lose that.
    if (c.buffer_state == kClean) c.buffer_state = kUpdate;
  } else {
    if (has_pending(c) && flush_on_the_way(e, c) != kDone) return kWriteFailed;
    s = load_for_change(e, c, n, 703);
  }
  if (s != kDone) return s;
  pc::Memory& m = e.pc.memory();
  uint32_t at = place_address(c, n - c.first);
  switch (mode) {
    case ChangeMode::kWriteData:
      m.copy(source.address(), at + 1, c.record_length - 1u);
      break;
    case ChangeMode::kMarkDeleted:
      m.write8(at, kDeletedFlag);
      break;
    case ChangeMode::kRecall:
      m.write8(at, kActiveFlag);
      break;
  }
  return kDone;
}

int16_t insert_record(EngineState& e, DataFileControl& c, uint32_t n, pc::FarPtr source) {
  int16_t s = range_checked(e, c, n, 1, 501);
  if (s != kDone) return s;
  // A waiting run grows at its end alone: first = 50 with 3 waiting is joined by n = 53, while any
  // other number starts a new run.
  bool joins = (c.buffer_state == kAppend || c.buffer_state == kInsert) && !c.buffer.is_null() && c.in_buffer > 0 &&
               n == c.first + c.in_buffer;
  if (!joins) {
    if (has_pending(c) && flush_on_the_way(e, c) != kDone) return kWriteFailed;
    s = acquire_buffer(e, c);
    if (s != kDone) return s;
    c.first = n;
    c.in_buffer = 0;
  }
  pc::Memory& m = e.pc.memory();
  uint32_t at = place_address(c, c.in_buffer);
  m.write8(at, kActiveFlag);
  m.copy(source.address(), at + 1, c.record_length - 1u);
  // With 100 records in the file, a run from 101 is an append and one from 50 an insert.
  c.buffer_state = c.first == c.record_count + 1 ? kAppend : kInsert;
  ++c.in_buffer;
  if (c.in_buffer >= c.records_per_buffer && flush_on_the_way(e, c) != kDone) {
    // The request failed, so its record is not kept; the records before it wait in the buffer, and
    // the same request made again joins them.
    if (c.in_buffer > 0) --c.in_buffer;
    return kWriteFailed;
  }
  return kDone;
}

int16_t remove_record(EngineState& e, DataFileControl& c, uint32_t n) {
  int16_t s = range_checked(e, c, n, 0, 601);
  if (s != kDone) return s;
  // first and in_buffer still describe the pending records here, so the flush has to come before
  // they are set to n and 1.
  if (has_pending(c) && flush_on_the_way(e, c) != kDone) return kWriteFailed;
  s = acquire_buffer(e, c);
  if (s != kDone) return s;
  c.first = n;
  c.in_buffer = 1;
  c.buffer_state = kRemove;
  if (flush_on_the_way(e, c) != kDone) return kWriteFailed;
  c.buffer_state = kClean;
  return kDone;
}

}  // namespace kv::engine
