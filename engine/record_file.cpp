// Creating, opening and closing record files, and the per-slot entry points; the layout is in
// record_file.h, the buffer in record_buffer.h.
#include "engine/record_file.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/field_table.h"
#include "engine/le_bytes.h"
#include "engine/os_layer.h"
#include "engine/record_buffer.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

constexpr uint8_t kSignature = 0x03;
constexpr uint8_t kMemoSignature = 0x83;
// The largest new file image is 32 + 128 * 32 + 2 + 1 = 4131 bytes, counting the 0Dh, the 00h and
// the 1Ah marker, so one work block serves both create and open.
constexpr uint32_t kHeaderWorkBytes = 4200;  // 32 + 128 descriptors + terminator, with room to spare
constexpr int32_t kShortestHeader = 67;      // the fixed header, one descriptor, terminator and more
constexpr int32_t kNoFieldsHeader = 32;      // where the first descriptor (or the 0Dh ending them) is
constexpr uint8_t kEndOfDescriptorsByte = 0x0D;
constexpr uint16_t kLocNotOpen = 390;

constexpr uint16_t kNotOpenCode = internal_error(kNotOpenItem, kRecordFile);
constexpr uint16_t kInvalidCode = contents_error(kInvalidContents, kRecordFile);

// Picks the buffer from the sum of the field lengths. Up to 1024 data bytes the steps leave room
// for at least seven records: 64 data bytes make a 65-byte record, and 511 / 65 = 7. A sum too
// large even for 16384 is refused later by adopt_header.
uint16_t buffer_size_for(uint32_t data_bytes) {
  if (data_bytes <= 64) return 512;
  if (data_bytes <= 128) return 1024;
  if (data_bytes <= 256) return 2048;
  if (data_bytes <= 512) return 4096;
  if (data_bytes <= 1024) return 8192;
  return 16384;
}

// Claims an entry by moving it out of kEntryFree, before any file is open. From here on every
// failure path must hand it back through free_pool_entry, or one of the three places is lost.
DataFileControl* take_pool_entry(EngineState& e) {
  for (DataFileControl& c : e.records->entries) {
    if (c.buffer_state == kEntryFree) {
      c = DataFileControl{};
      c.buffer_state = kClean;
      return &c;
    }
  }
  return nullptr;
}

// Does not close the file, and wipes the handle with the rest of the entry. A caller must
// therefore close first or keep a copy of the handle.
void free_pool_entry(EngineState& e, DataFileControl& c) {
  os::release(e, c.buffer);
  os::release(e, c.field_table);
  c = DataFileControl{};
  // A slot left pointing here would show its client whatever file takes this entry next.
  for (DataFileControl*& slot : e.data_slot) {
    if (slot == &c) slot = nullptr;
  }
}

// Checks the header read into `work` (`got` bytes) and fills the control block; 0 or a status.
int16_t adopt_header(EngineState& e, DataFileControl& c, pc::FarPtr work, int32_t got) {
  pc::Memory& m = e.pc.memory();
  const uint32_t base = work.address();
  uint8_t signature = m.read8(base);
  // With got == 0 the byte in `work` did not come from the file, so it must not count as a
  // signature.
  const bool signed_file = got > 0 && (signature == kSignature || signature == kMemoSignature);
  // Descriptors that end before the first one: a file of no fields, however long, is no record file.
  if (signed_file && got > kNoFieldsHeader && m.read8(base + kNoFieldsHeader) == kEndOfDescriptorsByte) {
    return fail(e.regs, kNotRecordFile, 205, kInvalidCode);
  }
  // Length is judged before signature: a 10-byte file of any content fails as a read error (203),
  // not as a foreign file (204).
  if (got < kShortestHeader) return fail(e.regs, kFailed, 203, file_error(kOpRead, kRecordFile));
  if (!signed_file) return fail(e.regs, kNotRecordFile, 204, kInvalidCode);
  int fields = count_descriptors(m, base, static_cast<uint32_t>(got));
  // The max keeps the request above zero bytes when no descriptor was counted. The table belongs
  // to the control block at once, so the later failure return leaves its release to
  // free_pool_entry.
  c.field_table = os::allocate(e, static_cast<uint32_t>(std::max(1, fields)) * uint32_t{kFieldEntryBytes});
  if (c.field_table.is_null()) return fail(e.regs, kFailed, 3401, kMemoryAllocation);
  uint32_t sum = descriptors_to_entries(m, base, fields, c.field_table.address());
  c.year = m.read8(base + 1);
  c.month = m.read8(base + 2);
  c.day = m.read8(base + 3);
  c.record_count = m.read32(base + 4);
  c.header_length = m.read16(base + 8);
  c.record_length = m.read16(base + 10);
  c.field_count = static_cast<uint8_t>(fields);
  c.buffer_size = buffer_size_for(sum);
  // The record length must match the fields, a buffer must hold at least one record, and the
  // records must not start inside the descriptors.
  if (c.record_length != sum + 1 || c.record_length >= c.buffer_size || c.header_length < descriptor_area_end(fields)) {
    return fail(e.regs, kNotRecordFile, 205, kInvalidCode);
  }
  // One byte is held back for the 1Ah marker that an append writes behind its records. Fields
  // summing to 100 give a 1024-byte buffer and 101-byte records: 1023 / 101 = 10. The check above
  // keeps the result at 1 or more.
  c.records_per_buffer = static_cast<uint16_t>((c.buffer_size - 1) / c.record_length);
  return kDone;
}

}  // namespace

DataFileControl* open_data_file(EngineState& e, int slot) {
  if (slot < 0 || slot >= kDataSlots) return nullptr;
  DataFileControl* c = e.data_slot[static_cast<size_t>(slot)];
  // The state is tested as well as the pointer, so a slot that points at a free entry counts as
  // having no open file.
  return c != nullptr && c->buffer_state != kEntryFree ? c : nullptr;
}

int16_t create_record_file(EngineState& e, std::string_view name, int field_count, pc::FarPtr fields) {
  pc::FarPtr work = os::allocate(e, kHeaderWorkBytes);
  if (work.is_null()) return fail(e.regs, kFailed, 3301, kMemoryAllocation);
  HeaderBuild built;
  int16_t s = build_header(e, work, field_count, fields, built);
  // The file is created only once the header has been built, so a refused field list touches
  // nothing on disk.
  if (s == kDone) {
    int32_t handle = os::create(e, name);
    if (handle < 0) {
      s = fail(e.regs, kFailed, 107, file_error(kOpCreate, kRecordFile));
    } else {
      auto h = static_cast<uint16_t>(handle);
      // The extra byte lies at the offset of record 1, which is where the end marker belongs while
      // the file has no records.
      if (os::write(e, h, work, static_cast<uint16_t>(built.header_length + 1)) < 0) {
        s = fail(e.regs, kWriteFailed, 108, file_error(kOpWrite, kRecordFile));
        os::discard_created(e, h, name);
      } else if (os::close(e, h) < 0) {
        s = fail(e.regs, kWriteFailed, 108, file_error(kOpWrite, kRecordFile));
        os::discard_created(e, h, name);
      }
    }
  }
  os::release(e, work);
  return s;
}

int16_t open_record_file(EngineState& e, std::string_view name, DataFileControl*& control) {
  DataFileControl* c = take_pool_entry(e);
  if (c == nullptr) return fail(e.regs, kFailed, 201, internal_error(kTooManyOpenItem, kRecordFile));
  int32_t handle = os::open(e, name);
  if (handle < 0) {
    free_pool_entry(e, *c);
    return fail(e.regs, kFailed, 202, file_error(kOpOpen, kRecordFile));
  }
  c->handle = static_cast<uint16_t>(handle);
  int16_t s = kDone;
  pc::FarPtr work = os::allocate(e, kHeaderWorkBytes);
  if (work.is_null()) {
    s = fail(e.regs, kFailed, 3301, kMemoryAllocation);
  } else {
    int32_t got = os::read(e, c->handle, work, kHeaderWorkBytes);
    s = got < 0 ? fail(e.regs, kFailed, 203, file_error(kOpRead, kRecordFile)) : adopt_header(e, *c, work, got);
    os::release(e, work);
  }
  if (s == kDone) {
    // Must follow adopt_header, which sets buffer_size from the fields.
    c->buffer = os::allocate(e, c->buffer_size);
    if (c->buffer.is_null()) s = fail(e.regs, kFailed, 3301, kMemoryAllocation);
  }
  // Failures after the open meet here. The close comes first because free_pool_entry clears the
  // handle; `control` is left untouched.
  if (s != kDone) {
    os::close(e, c->handle);
    free_pool_entry(e, *c);
    return s;
  }
  // The count just read is the one on disk, so no header rewrite falls due until a flush changes
  // record_count.
  c->stamped_count = c->record_count;
  control = c;
  return kDone;
}

int16_t flush_record_file(EngineState& e, DataFileControl& c) {
  if (c.buffer_state == kEntryFree) return fail(e.regs, kFailed, kLocNotOpen, kNotOpenCode);
  int16_t s = flush_buffer(e, c);
  // The counts can already agree, either because flush_buffer has just stamped the header or
  // because only updates were written. In the latter case the new date waits for the close, which
  // goes by `changed`.
  if (s != kDone || c.record_count == c.stamped_count) return s;
  // What a client has flushed is counted on disk as well.
  return stamp_header(e, c, 1201, 1206);
}

void let_go_record_file(EngineState& e, DataFileControl& c) {
  // Whatever the release and the close record is undone at the end, so the caller's registers stay
  // as they were.
  const Registers kept = e.regs;
  const uint16_t handle = c.handle;
  free_pool_entry(e, c);
  os::close(e, handle);
  e.regs = kept;
}

int16_t close_record_file(EngineState& e, DataFileControl& c) {
  if (c.buffer_state == kEntryFree) return fail(e.regs, kFailed, kLocNotOpen, kNotOpenCode);
  // Returns before anything is freed, so the entry stays open and a buffer kept for a retry can be
  // flushed by the next close. The status is kWriteFailed even when the flush failed on a seek.
  if (has_pending(c) && flush_buffer(e, c) != kDone) return kWriteFailed;
  if (c.changed != 0) {
    int16_t s = stamp_header(e, c, 301, 302);
    // `changed` is still 1 here, so another close tries the header again.
    if (s != kDone) return s;
    c.changed = 0;
  }
  uint16_t handle = c.handle;
  // Freed before the close, so even a close that fails with 303 leaves the entry and its slot
  // empty.
  free_pool_entry(e, c);
  if (os::close(e, handle) < 0) return fail(e.regs, kFailed, 303, file_error(kOpClose, kRecordFile));
  return kDone;
}

namespace {

// The open file and the RecordBuffer of a slot, for the operations that move record data.
int16_t slot_with_buffer(EngineState& e, int slot, DataFileControl*& c, pc::FarPtr& buffer) {
  c = open_data_file(e, slot);
  if (c == nullptr) return fail(e.regs, kFailed, kLocNotOpen, kNotOpenCode);
  // The index is within range, since open_data_file has returned a file for this slot.
  buffer = e.record_buffer[static_cast<size_t>(slot)];
  if (buffer.is_null()) {
    return fail(e.regs, kFailed, kLocationBadDataSlot, internal_error(kBadParameterItem, kRecordFile));
  }
  return kDone;
}

}  // namespace

int16_t read_slot_record(EngineState& e, int slot, uint32_t n, ReadDirection direction, int16_t& deleted) {
  DataFileControl* c = nullptr;
  pc::FarPtr buffer;
  int16_t s = slot_with_buffer(e, slot, c, buffer);
  return s != kDone ? s : read_record(e, *c, n, direction, buffer, deleted);
}

int16_t write_slot_record(EngineState& e, int slot, uint32_t n) {
  DataFileControl* c = nullptr;
  pc::FarPtr buffer;
  int16_t s = slot_with_buffer(e, slot, c, buffer);
  return s != kDone ? s : change_record(e, *c, n, ChangeMode::kWriteData, buffer);
}

int16_t insert_slot_record(EngineState& e, int slot, uint32_t n) {
  DataFileControl* c = nullptr;
  pc::FarPtr buffer;
  int16_t s = slot_with_buffer(e, slot, c, buffer);
  return s != kDone ? s : insert_record(e, *c, n, buffer);
}

// Needs no RecordBuffer, as no record data moves; a slot without one still gets its count.
int16_t slot_record_count(EngineState& e, int slot, uint32_t& count) {
  DataFileControl* c = open_data_file(e, slot);
  if (c == nullptr) return fail(e.regs, kFailed, kLocNotOpen, kNotOpenCode);
  return logical_record_count(e, *c, count);
}

bool close_all_record_files(EngineState& e) {
  bool all_well = true;
  for (DataFileControl& c : e.records->entries) {
    // Free entries are skipped because close_record_file would report them as not open and spoil
    // the result. A failure does not end the loop, so the remaining files still get closed.
    if (c.buffer_state != kEntryFree && close_record_file(e, c) != kDone) all_well = false;
  }
  return all_well;
}

}  // namespace kv::engine
