// Memo files: create, open, close, read and write; the layout is in memo_file.h.
#include "engine/memo_file.h"

#include <limits>
#include <span>

#include "engine/le_bytes.h"
#include "engine/os_layer.h"
#include "engine/record_buffer.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

// Stores memos by appending them in whole blocks, keeping the next free block number in memory
// between open and close. Opening takes a free pool entry and loads that number from the file's
// first four bytes, and closing writes it back if it moved. A write first makes sure the file ends
// where the number says, then appends, and advances the number only once the data is written.
// Reading is independent of this and goes straight to the block it is given. Failures are recorded
// through fail with a location number that tells the failing step.
constexpr uint16_t kLocNotOpen = 4290;
constexpr uint16_t kNotOpenCode = internal_error(kNotOpenItem, kMemoFile);  // 314h
constexpr uint16_t kSeekCode = file_error(kOpSeek, kMemoFile);              // 331h
constexpr uint16_t kReadCode = file_error(kOpRead, kMemoFile);              // 351h
constexpr uint16_t kWriteCode = file_error(kOpWrite, kMemoFile);            // 371h
constexpr uint8_t kNul = 0x00;

// Besides blanking the entry, this clears each memo slot that points at it, so no slot keeps
// reaching a pool entry that a later open may hand to another file.
void free_entry(EngineState& e, MemoControl& c) {
  c = MemoControl{};
  for (MemoControl*& slot : e.memo_slot) {
    if (slot == &c) slot = nullptr;
  }
}

// The block number of a memo field: blanks skipped, digits accumulated; false for anything else.
bool parse_block_number(std::string_view text, uint64_t& value) {
  value = 0;
  for (char ch : text) {
    if (ch == ' ') continue;
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + static_cast<uint64_t>(ch - '0');
  }
  return true;
}

// Length of the text in the MemoBuffer up to its NUL; false when no NUL is within the buffer.
bool text_length(const pc::Memory& m, pc::FarPtr buffer, uint32_t& length) {
  for (length = 0; length < static_cast<uint32_t>(kMemoBufferBytes); ++length) {
    if (m.read8(buffer.address() + length) == kNul) return true;
  }
  return false;
}

// Pads a short last block with zero bytes so that the file ends exactly at block next_free.
int16_t fill_last_block(EngineState& e, MemoControl& c, uint32_t missing) {
  // os::write takes its data from far memory, so the zeros need a DOS block of their own. It is
  // released before the result is looked at, so a failed write does not leak it.
  pc::FarPtr zeros = os::allocate(e, missing);
  if (zeros.is_null()) return fail(e.regs, kFailed, 4404, kMemoryAllocation);
  e.pc.memory().fill(zeros.address(), 0, missing);
  int32_t wrote = os::write(e, c.handle, zeros, static_cast<uint16_t>(missing));
  os::release(e, zeros);
  if (wrote < 0) return fail(e.regs, kWriteFailed, 4405, kWriteCode);
  return kDone;
}

// Checks that the file ends inside block next_free - 1 and completes that block; the file position
// is then the end of the file.
int16_t position_at_next_free(EngineState& e, MemoControl& c) {
  // The last used block must hold between 1 and 512 bytes. With next_free 5 it starts at 2048: a
  // file ending at 2248 gives d = 200 and is padded with 312 zeros, one ending at 2560 is
  // complete, and one ending at 2048 or 2561 is reported corrupt.
  int64_t start = (int64_t{c.next_free} - 1) * kMemoBlockBytes;
  int16_t s = seek_checked(e, c.handle, start, 4401, kSeekCode);
  if (s != kDone) return s;
  int64_t end = os::seek(e, c.handle, 0, pc::dos::kFromEnd);
  if (end < 0) return fail(e.regs, kFailed, 4402, kSeekCode);
  int64_t d = end - start;
  if (d <= 0 || d > kMemoBlockBytes) return fail(e.regs, kFailed, 4403, contents_error(kCorruptContents, kMemoFile));
  return d < kMemoBlockBytes ? fill_last_block(e, c, static_cast<uint32_t>(kMemoBlockBytes - d)) : int16_t{kDone};
}

}  // namespace

// Returns null without recording an error; a caller that needs one reports it itself.
MemoControl* open_memo(EngineState& e, int slot) {
  if (slot < 0 || slot >= kMemoSlots) return nullptr;
  MemoControl* c = e.memo_slot[static_cast<size_t>(slot)];
  return c != nullptr && c->in_use != 0 ? c : nullptr;
}

int16_t create_memo_file(EngineState& e, std::string_view name) {
  int32_t handle = os::create(e, name);
  if (handle < 0) return fail(e.regs, kFailed, 4001, file_error(kOpCreate, kMemoFile));
  std::array<uint8_t, kMemoBlockBytes> block{};
  // A new file is one block long, so its first memo goes to block 1.
  put_le32(block, 1);
  auto h = static_cast<uint16_t>(handle);
  int16_t s = kDone;
  if (os::write_bytes(e, h, block) < 0) {
    s = fail(e.regs, kWriteFailed, 4002, kWriteCode);
    os::discard_created(e, h, name);
  } else if (os::close(e, h) < 0) {
    s = fail(e.regs, kWriteFailed, 4002, kWriteCode);
    os::discard_created(e, h, name);
  }
  return s;
}

int16_t open_memo_file(EngineState& e, std::string_view name, MemoControl*& control) {
  MemoControl* c = nullptr;
  for (MemoControl& entry : e.memos->entries) {
    if (entry.in_use == 0) {
      c = &entry;
      break;
    }
  }
  if (c == nullptr) return fail(e.regs, kFailed, 4101, internal_error(kTooManyOpenItem, kMemoFile));
  c->in_use = 1;
  int32_t handle = os::open(e, name);
  if (handle < 0) {
    free_entry(e, *c);
    return fail(e.regs, kFailed, 4102, file_error(kOpOpen, kMemoFile));
  }
  c->handle = static_cast<uint16_t>(handle);
  std::array<uint8_t, 4> header{};
  // A short read is no error to the layer below, so the count is compared here; a file of fewer
  // than four bytes fails to open.
  if (os::read_bytes(e, c->handle, header) != static_cast<int32_t>(header.size())) {
    os::close(e, c->handle);
    free_entry(e, *c);
    return fail(e.regs, kFailed, 4103, kReadCode);
  }
  // Both copies start equal, so closing a file that got no memo leaves its header untouched.
  c->next_free = c->next_free_as_read = get_le32(header);
  control = c;
  return kDone;
}

int16_t close_memo_file(EngineState& e, MemoControl& c) {
  if (c.in_use == 0) return fail(e.regs, kFailed, kLocNotOpen, kNotOpenCode);
  int16_t s = kDone;
  // A failed header update does not stop the close. Its error is the one reported, because the
  // close error is recorded only while s is still kDone.
  if (c.next_free != c.next_free_as_read) {
    std::array<uint8_t, 4> header{};
    put_le32(header, c.next_free);
    if (seek_checked(e, c.handle, 0, 4201, kSeekCode) != kDone || os::write_bytes(e, c.handle, header) < 0) {
      s = fail(e.regs, kWriteFailed, 4201, file_error(kOpSeekWrite, kMemoFile));
    }
  }
  // free_entry blanks the control, so the handle is copied out first.
  uint16_t handle = c.handle;
  free_entry(e, c);
  if (os::close(e, handle) < 0 && s == kDone) s = fail(e.regs, kFailed, 4202, file_error(kOpClose, kMemoFile));
  return s;
}

int16_t read_memo(EngineState& e, MemoControl& c, std::string_view block_number, pc::FarPtr buffer) {
  if (c.in_use == 0) return fail(e.regs, kFailed, kLocNotOpen, kNotOpenCode);
  uint64_t block = 0;
  if (!parse_block_number(block_number, block)) {
    return fail(e.regs, kFailed, 4301, contents_error(kNotNumeric, kMemoFile));
  }
  uint64_t offset = block * kMemoBlockBytes;
  // DOS offsets are signed 32-bit here. Block 4194303 starts at 2147483136 and still fits; from
  // block 4194304 on, the position becomes -1 instead of wrapping to some other block.
  int64_t at = offset > uint64_t{std::numeric_limits<int32_t>::max()} ? -1 : static_cast<int64_t>(offset);
  int16_t s = seek_checked(e, c.handle, at, 4302, kSeekCode);
  if (s != kDone) return s;
  // Fewer bytes than asked for is success, as a memo near the end of the file may have less than a
  // full buffer behind it.
  if (os::read(e, c.handle, buffer, kMemoBufferBytes) < 0) return fail(e.regs, kFailed, 4304, kReadCode);
  return kDone;
}

int16_t write_memo(EngineState& e, MemoControl& c, pc::FarPtr buffer, std::string& block_number) {
  if (c.in_use == 0) return fail(e.regs, kFailed, kLocNotOpen, kNotOpenCode);
  std::string digits(kBlockNumberChars, ' ');
  // The result is blank from here on, so an empty text or a failed write leaves no block number
  // behind.
  block_number = digits;
  pc::Memory& m = e.pc.memory();
  uint8_t first = m.read8(buffer.address());
  if (first == kNul || first == kEndOfFile) return kDone;
  uint32_t length = 0;
  if (!text_length(m, buffer, length)) {
    return fail(e.regs, kFailed, 4406, internal_error(kBadParameterItem, kMemoFile));
  }
  int16_t s = position_at_next_free(e, c);
  if (s != kDone) return s;
  // The NUL needs room too: 511 characters take one block, 512 take two. The text is shorter than
  // the buffer, so rounding up to whole blocks stays within 4096 bytes.
  uint32_t blocks = length / kMemoBlockBytes + 1;
  if (os::write(e, c.handle, buffer, static_cast<uint16_t>(blocks * kMemoBlockBytes)) < 0) {
    s = fail(e.regs, kWriteFailed, 4407, kWriteCode);
    // What a full disk took of the memo goes again, so that the file still ends at block next free
    // and the same write can be made once there is room.
    const Registers kept = e.regs;
    if (seek_checked(e, c.handle, int64_t{c.next_free} * kMemoBlockBytes, 4401, kSeekCode) == kDone) {
      os::cut_here(e, c.handle);
    }
    e.regs = kept;
    return s;
  }
  std::string number = std::to_string(c.next_free);
  if (number.size() > kBlockNumberChars) number.erase(0, number.size() - kBlockNumberChars);
  digits.replace(kBlockNumberChars - number.size(), number.size(), number);
  block_number = digits;
  // Advanced last, so a failed write leaves the number unchanged for the next attempt.
  c.next_free += blocks;
  return kDone;
}

bool close_all_memo_files(EngineState& e) {
  bool all_well = true;
  for (MemoControl& c : e.memos->entries) {
    // A failure is remembered but the loop goes on, so one bad file does not keep the others open.
    if (c.in_use != 0 && close_memo_file(e, c) != kDone) all_well = false;
  }
  return all_well;
}

}  // namespace kv::engine
