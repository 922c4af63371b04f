// Keeping a record file's header count close behind its records, and putting a file back in order
// after an append that the disk could not take whole.
//
// The count on disk (header offset 4) is rewritten, with the date of the update, whenever a client
// flushes, at close, and after a flush that wrote records when the last rewrite is half a second old;
// so a process that is killed leaves a count at most that far behind the records, and the records
// after the count are whole records that a repair can take in.
//
// After a short append the file holds the old records, some new records written whole and perhaps a
// fragment of the next one, and no end mark. Settling keeps the whole records (they join the count),
// writes the 1Ah marker right after them and cuts the file there; the records that did not reach the
// disk stay in the buffer for the next flush. When the write ended exactly at a record's end there is
// no byte left for the marker: the last whole record then goes back into the buffer and the marker
// takes its first byte. Every write here is inside the file's old length, so a full disk cannot stop it.
#include <algorithm>
#include <array>
#include <span>

#include "engine/le_bytes.h"
#include "engine/os_layer.h"
#include "engine/record_buffer.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

constexpr auto kStampInterval = std::chrono::milliseconds(500);
constexpr uint16_t kSeekCode = file_error(kOpSeek, kRecordFile);
constexpr uint16_t kWriteCode = file_error(kOpWrite, kRecordFile);

// Drops the first `whole` records of the buffer: they are in the file now.
void take_written_records(EngineState& e, DataFileControl& c, uint32_t whole) {
  const uint32_t rest = (c.in_buffer - whole) * uint32_t{c.record_length};
  const uint32_t base = c.buffer.address();
  pc::Memory& m = e.pc.memory();
  for (uint32_t i = 0; i < rest; ++i) m.write8(base + i, m.read8(base + whole * c.record_length + i));
  c.record_count += whole;
  c.first = c.record_count + 1;
  c.in_buffer = static_cast<uint16_t>(c.in_buffer - whole);
  c.changed = 1;
}

}  // namespace

int16_t stamp_header(EngineState& e, DataFileControl& c, uint16_t seek_location, uint16_t write_location) {
  os::Date d = os::today(e);
  std::array<uint8_t, 7> stamp{static_cast<uint8_t>(d.year - 1900), static_cast<uint8_t>(d.month),
                               static_cast<uint8_t>(d.day)};
  put_le32(std::span<uint8_t>(stamp).subspan(3), c.record_count);
  if (seek_checked(e, c.handle, 1, seek_location, kSeekCode) != kDone) return kFailed;
  if (os::write_bytes(e, c.handle, stamp) < 0) return fail(e.regs, kWriteFailed, write_location, kWriteCode);
  c.stamped_count = c.record_count;
  c.stamped_at = std::chrono::steady_clock::now();
  return kDone;
}

void stamp_header_when_due(EngineState& e, DataFileControl& c) {
  if (c.record_count == c.stamped_count) return;
  if (std::chrono::steady_clock::now() - c.stamped_at < kStampInterval) return;
  // Only a head start for a repair: a failure here is found again by the next flush or the close.
  const Registers kept = e.regs;
  stamp_header(e, c, 301, 302);
  e.regs = kept;
}

void settle_short_append(EngineState& e, DataFileControl& c, uint16_t written) {
  if (written == 0) return;  // nothing reached the disk: the file is as it was
  uint32_t whole = std::min<uint32_t>(written / c.record_length, c.in_buffer);
  if (whole > 0 && whole * c.record_length == written) --whole;
  const Registers kept = e.regs;
  take_written_records(e, c, whole);
  const std::array<uint8_t, 1> marker{kEndOfFile};
  if (seek_checked(e, c.handle, record_offset(c, c.record_count + 1), 1201, kSeekCode) == kDone &&
      os::write_bytes(e, c.handle, marker) == 1 && os::cut_here(e, c.handle) == 0) {
    stamp_header(e, c, 301, 302);
  }
  e.regs = kept;
}

}  // namespace kv::engine
