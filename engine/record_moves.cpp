// Moving the tail of a record file up (to open a gap for inserted records) or down (to close the
// gap left by removed records), in pieces of at most 16384 bytes through a DOS work area.
//
// The tail is the records after the move point and the 1Ah marker. Opening works from the tail's end
// towards its start, closing from its start towards its end, so that a move shorter than the tail
// never overwrites bytes that are still to be read. A file written by another program may lack the
// marker; the moved tail then gets one. A tail shorter than that (the header promises records the
// file does not hold) fails the read check.
#include "engine/record_buffer.h"

#include <algorithm>

#include "engine/os_layer.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

constexpr uint32_t kPieceBytes = 16384;

constexpr uint16_t kSeekCode = file_error(kOpSeek, kRecordFile);
constexpr uint16_t kReadCode = file_error(kOpRead, kRecordFile);
constexpr uint16_t kWriteCode = file_error(kOpWrite, kRecordFile);

struct MoveChecks {
  uint16_t allocate = 0;
  uint16_t first_read_seek = 0, read = 0, write_seek = 0, write_seek_code = 0, write = 0, later_read_seek = 0;
};

constexpr MoveChecks kOpenChecks{1210, 1211, 1212, 1213, kSeekCode, 1214, 1215};
constexpr MoveChecks kCloseChecks{1220, 1221, 1222, 1223, kReadCode, 1224, 1225};

// Moves one piece of `length` bytes from `from` to `to`; `ends_tail` marks the piece holding the
// tail's last byte, the 1Ah marker.
int16_t move_piece(EngineState& e, DataFileControl& c, pc::FarPtr work, int64_t from, int64_t to, uint32_t length,
                   bool first_piece, bool ends_tail, const MoveChecks& k) {
  uint16_t read_seek = first_piece ? k.first_read_seek : k.later_read_seek;
  int16_t s = seek_checked(e, c.handle, from, read_seek, kSeekCode);
  if (s != kDone) return s;
  auto count = static_cast<uint16_t>(length);
  int32_t got = os::read(e, c.handle, work, count);
  if (got < 0) return fail(e.regs, kFailed, k.read, kReadCode);
  if (got < count) {
    if (!ends_tail || got + 1 < count) return fail(e.regs, kFailed, k.read, kReadCode);
    e.pc.memory().write8(work.address() + count - 1, kEndOfFile);
  }
  s = seek_checked(e, c.handle, to, k.write_seek, k.write_seek_code);
  if (s != kDone) return s;
  if (os::write(e, c.handle, work, count) < 0) return fail(e.regs, kWriteFailed, k.write, kWriteCode);
  return kDone;
}

}  // namespace

int16_t open_gap(EngineState& e, DataFileControl& c, int64_t tail_start, int64_t tail_bytes, int64_t distance) {
  pc::FarPtr work = os::allocate(e, kPieceBytes);
  if (work.is_null()) return fail(e.regs, kFailed, kOpenChecks.allocate, kMemoryAllocation);
  int16_t s = kDone;
  int64_t end = tail_start + tail_bytes;
  for (bool first = true; s == kDone && end > tail_start; first = false) {
    auto length = static_cast<uint32_t>(std::min<int64_t>(kPieceBytes, end - tail_start));
    int64_t from = end - length;
    s = move_piece(e, c, work, from, from + distance, length, first, first, kOpenChecks);
    end = from;
  }
  os::release(e, work);
  if (s != kDone) return s;
  return seek_checked(e, c.handle, tail_start, 1216, kSeekCode);
}

int16_t close_gap(EngineState& e, DataFileControl& c, int64_t tail_start, int64_t tail_bytes, int64_t distance) {
  pc::FarPtr work = os::allocate(e, kPieceBytes);
  if (work.is_null()) return fail(e.regs, kFailed, kCloseChecks.allocate, kMemoryAllocation);
  int16_t s = kDone;
  int64_t from = tail_start;
  const int64_t end = tail_start + tail_bytes;
  for (bool first = true; s == kDone && from < end; first = false) {
    auto length = static_cast<uint32_t>(std::min<int64_t>(kPieceBytes, end - from));
    s = move_piece(e, c, work, from, from - distance, length, first, from + length == end, kCloseChecks);
    from += length;
  }
  os::release(e, work);
  return s;
}

}  // namespace kv::engine
