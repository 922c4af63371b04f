// Request handlers of the memo functions: 37 OpenMemoFile, 38 CloseMemoFile, 39 ReadMemo,
// 40 WriteMemo, 41 CreateMemoFile, 42 SetMemoBuffer.
#include "engine/dispatcher.h"
#include "engine/memo_file.h"

namespace kv::engine {
namespace {

// Connects numbered memo requests to the memo file routines. Parameter 1 selects a slot, except
// when creating a file, where it is the name. A slot has two separate halves in the engine state,
// the open file and the caller's buffer, and reading or writing needs both, set in either order.
// Closing clears the file half only, so the buffer stays set for the next file opened in that
// slot.
constexpr size_t kNameLimit = 64;
constexpr uint16_t kNotOpenCode = internal_error(kNotOpenItem, kMemoFile);
constexpr uint16_t kNoBufferCode = internal_error(kBadParameterItem, kMemoFile);

size_t slot_of(const Request& r) { return static_cast<size_t>(r.integer(1)); }

// A null result means the error is already recorded, so callers just return kFailed.
MemoControl* memo_or_fail(EngineState& e, const Request& r) {
  MemoControl* c = open_memo(e, r.integer(1));
  if (c == nullptr) fail(e.regs, kFailed, 4290, kNotOpenCode);
  return c;
}

int16_t open_memo_request(EngineState& e, Request& r) {
  MemoControl* c = nullptr;
  int16_t s = open_memo_file(e, r.text(2, kNameLimit), c);
  // The slot is changed only on success; a failed open leaves it as it was.
  if (s == kDone) e.memo_slot[slot_of(r)] = c;
  return s;
}

int16_t close_memo_request(EngineState& e, Request& r) {
  MemoControl* c = memo_or_fail(e, r);
  return c == nullptr ? int16_t{kFailed} : close_memo_file(e, *c);
}

int16_t read_memo_request(EngineState& e, Request& r) {
  MemoControl* c = memo_or_fail(e, r);
  if (c == nullptr) return kFailed;
  pc::FarPtr buffer = e.memo_buffer[slot_of(r)];
  if (buffer.is_null()) return fail(e.regs, kFailed, kLocationBadMemoSlot, kNoBufferCode);
  return read_memo(e, *c, r.text(2, kBlockNumberChars), buffer);
}

int16_t write_memo_request(EngineState& e, Request& r) {
  MemoControl* c = memo_or_fail(e, r);
  if (c == nullptr) return kFailed;
  pc::FarPtr buffer = e.memo_buffer[slot_of(r)];
  if (buffer.is_null()) return fail(e.regs, kFailed, kLocationBadMemoSlot, kNoBufferCode);
  std::string block_number;
  int16_t s = write_memo(e, *c, buffer, block_number);
  // Done after a failure too: the caller's field then gets ten blanks, not a stale block number.
  r.write_text_bytes(2, block_number);
  return s;
}

int16_t create_memo_request(EngineState& e, Request& r) { return create_memo_file(e, r.text(1, kNameLimit)); }

int16_t set_memo_buffer(EngineState& e, Request& r) {
  // Only a segment is passed, so the buffer starts at offset 0 of it.
  e.memo_buffer[slot_of(r)] = pc::FarPtr{r.segment(2), 0};
  return kDone;
}

}  // namespace

void add_memo_requests(RequestTable& t) {
  t[OpenMemoFile] = open_memo_request;
  t[CloseMemoFile] = close_memo_request;
  t[ReadMemo] = read_memo_request;
  t[WriteMemo] = write_memo_request;
  t[CreateMemoFile] = create_memo_request;
  t[SetMemoBuffer] = set_memo_buffer;
}

}  // namespace kv::engine
