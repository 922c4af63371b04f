// Far-memory routines of the client module; see far_memory.h.
#include "client/far_memory.h"

#include <bit>
#include <cstring>

#include "platform/dos_arena.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::client {
namespace {

// Allocates, resizes and frees paragraph blocks through the DOS calls, and copies bytes between
// host strings and the PC's memory. Byte sizes are rounded up to 16-byte paragraphs here, so 17
// bytes ask for 2; a result above FFFFh is held at FFFFh rather than cut to its low 16 bits, which
// would request a small block. The copies turn segment:offset into a linear address and check no
// block bounds, so the caller must have allocated enough.
uint16_t paragraphs_for(uint32_t bytes) {
  uint32_t paragraphs = (bytes + 15) / 16;
  return paragraphs > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(paragraphs);
}

}  // namespace

void far_allocate(pc::Machine& pc, uint16_t& segment, uint32_t bytes) {
  pc::dos::Result r = pc::dos::allocate(pc, paragraphs_for(bytes));
  segment = r.ok() ? r.value : 0;
}

void far_free(pc::Machine& pc, uint16_t segment) { pc::dos::release(pc, segment); }

void far_resize(pc::Machine& pc, int16_t& failed, uint16_t segment, uint32_t bytes) {
  failed = pc::dos::resize(pc, segment, paragraphs_for(bytes)).ok() ? 0 : 1;
}

// Asks for FFFFh paragraphs, more than real-mode DOS can normally grant, because the refusal
// itself reports the largest free block in the result's value. If the request is granted after
// all, the block is released at once so the query keeps no memory. Another kind of error gives 0.
void far_largest_block(pc::Machine& pc, uint16_t& paragraphs) {
  pc::dos::Result r = pc::dos::allocate(pc, 0xFFFF);
  if (r.ok()) {
    pc::dos::release(pc, r.value);
    paragraphs = 0xFFFF;
    return;
  }
  paragraphs = r.error == pc::dos_error::kInsufficientMemory ? r.value : 0;
}

void copy_from_far(pc::Machine& pc, uint16_t segment, uint16_t offset, std::string& text) {
  pc.memory().read_block(pc::linear(segment, offset), text.data(), text.size());
}

void copy_to_far(pc::Machine& pc, uint16_t segment, uint16_t offset, const std::string& text) {
  pc.memory().write_block(pc::linear(segment, offset), text.data(), text.size());
}

void copy_double_to_far(pc::Machine& pc, uint16_t segment, uint16_t offset, double number) {
  auto bits = std::bit_cast<uint64_t>(number);
  uint32_t at = pc::linear(segment, offset);
  pc.memory().write32(at, static_cast<uint32_t>(bits));
  pc.memory().write32(at + 4, static_cast<uint32_t>(bits >> 32));
}

// Text longer than the width is written whole, not cut. "AB" with width 5 writes 2 characters,
// then 3 fill characters from offset + 2.
void copy_padded_to_far(pc::Machine& pc, uint16_t segment, uint16_t offset, const std::string& text, int width,
                        char fill) {
  copy_to_far(pc, segment, offset, text);
  if (width > static_cast<int>(text.size())) {
    uint32_t at = pc::linear(segment, static_cast<uint16_t>(offset + text.size()));
    pc.memory().fill(at, static_cast<uint8_t>(fill), static_cast<size_t>(width) - text.size());
  }
}

// The destination is passed offset first, then segment, the reverse of the source pair.
void copy_far_to_far(pc::Machine& pc, uint16_t source_segment, uint16_t source_offset, uint16_t destination_offset,
                     uint16_t destination_segment, uint16_t count) {
  pc.memory().copy(pc::linear(source_segment, source_offset), pc::linear(destination_segment, destination_offset),
                   count);
}

}  // namespace kv::client
