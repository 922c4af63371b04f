// The engine's layer over DOS; the failure rules are in os_layer.h.
//
// One function, `checked`, turns what DOS answered into the engine's result: it looks at the
// critical-error flag first (a call during which the engine's INT 24h handler ran has failed, whatever
// DOS said, with DosError 31h), then at DOS's own error code.
#include "engine/os_layer.h"

#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::engine::os {
namespace {

// True when the call succeeded; otherwise DosError holds the reason.
bool checked(EngineState& e, uint8_t dos_error) {
  if (e.regs.critical_error) {
    e.regs.dos_error = kCriticalError;
    return false;
  }
  if (dos_error != 0) {
    e.regs.dos_error = dos_error;
    return false;
  }
  return true;
}

int32_t counted(EngineState& e, const pc::dos::Result& r) { return checked(e, r.error) ? r.value : -1; }

int32_t written(EngineState& e, const pc::dos::Result& r, size_t wanted) {
  if (!checked(e, r.error)) return -1;
  if (r.value < wanted) {
    e.regs.dos_error = kShortWrite;
    return -1;
  }
  return r.value;
}

}  // namespace

int32_t open(EngineState& e, std::string_view name) {
  return counted(e, pc::dos::open(e.pc, name, pc::dos::kReadWrite));
}

int32_t create(EngineState& e, std::string_view name) { return counted(e, pc::dos::create(e.pc, name, 0)); }

int32_t close(EngineState& e, uint16_t handle) { return checked(e, pc::dos::close(e.pc, handle).error) ? 0 : -1; }

int64_t seek(EngineState& e, uint16_t handle, int32_t offset, uint8_t mode) {
  if (offset < 0) {
    if (mode == pc::dos::kFromStart) {
      e.regs.dos_error = kNegativeSeek;
      return -1;
    }
    // A backward move is allowed only when it stays inside the file; find the base position first.
    pc::dos::SeekResult here = pc::dos::seek(e.pc, handle, 0, pc::dos::kFromCurrent);
    if (!checked(e, here.error)) return -1;
    pc::dos::SeekResult base = here;
    if (mode == pc::dos::kFromEnd) {
      base = pc::dos::seek(e.pc, handle, 0, pc::dos::kFromEnd);
      if (!checked(e, base.error)) return -1;
    }
    if (int64_t{base.position} + offset < 0) {
      pc::dos::seek(e.pc, handle, static_cast<int32_t>(here.position), pc::dos::kFromStart);
      e.regs.dos_error = kNegativeSeek;
      return -1;
    }
  }
  pc::dos::SeekResult r = pc::dos::seek(e.pc, handle, offset, mode);
  return checked(e, r.error) ? int64_t{r.position} : -1;
}

int32_t read(EngineState& e, uint16_t handle, pc::FarPtr buffer, uint16_t count) {
  if (count == 0) return 0;
  return counted(e, pc::dos::read(e.pc, handle, buffer, count));
}

int32_t write(EngineState& e, uint16_t handle, pc::FarPtr buffer, uint16_t count) {
  if (count == 0) return 0;
  return written(e, pc::dos::write(e.pc, handle, buffer, count), count);
}

int32_t write_counted(EngineState& e, uint16_t handle, pc::FarPtr buffer, uint16_t count, uint16_t& done) {
  done = 0;
  if (count == 0) return 0;
  pc::dos::Result r = pc::dos::write(e.pc, handle, buffer, count);
  if (r.error == 0 && !e.regs.critical_error) done = r.value;
  return written(e, r, count);
}

int32_t cut_here(EngineState& e, uint16_t handle) {
  return checked(e, pc::dos::write(e.pc, handle, pc::FarPtr{}, 0).error) ? 0 : -1;
}

int32_t remove(EngineState& e, std::string_view name) { return checked(e, pc::dos::remove(e.pc, name).error) ? 0 : -1; }

void discard_created(EngineState& e, uint16_t handle, std::string_view name) {
  const Registers kept = e.regs;
  close(e, handle);
  remove(e, name);
  e.regs = kept;
}

int32_t read_bytes(EngineState& e, uint16_t handle, std::span<uint8_t> bytes) {
  if (bytes.empty()) return 0;
  return counted(e, pc::dos::read(e.pc, handle, bytes));
}

int32_t write_bytes(EngineState& e, uint16_t handle, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return 0;
  return written(e, pc::dos::write(e.pc, handle, bytes), bytes.size());
}

pc::FarPtr allocate(EngineState& e, uint32_t bytes) {
  uint32_t paragraphs = (bytes + 15) / 16;
  if (paragraphs > 0xFFFF) {
    e.regs.dos_error = pc::dos_error::kInsufficientMemory;
    return {};
  }
  pc::dos::Result r = pc::dos::allocate(e.pc, static_cast<uint16_t>(paragraphs));
  if (r.error != 0) {
    e.regs.dos_error = r.error;
    return {};
  }
  return pc::FarPtr{r.value, 0};
}

void release(EngineState& e, pc::FarPtr block) {
  if (!block.is_null()) pc::dos::release(e.pc, block.segment);
}

Date today(EngineState& e) {
  pc::Regs r;
  r.set_ah(0x2A);
  e.pc.int86(0x21, r);
  return Date{r.cx, r.dh(), r.dl()};
}

}  // namespace kv::engine::os
