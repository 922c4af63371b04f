// DOS memory control blocks; layout and invariants in dos_arena.h.
#include "platform/dos_arena.h"

namespace kv::pc {
namespace {

using mcb::kLast;
using mcb::kMiddle;

uint32_t at(uint16_t mcb) { return linear(mcb, 0); }

}  // namespace

// Starts with one free 'Z' block over the whole range. With `first_mcb` 1000h and top A000h its
// size is 8FFFh, the MCB taking one paragraph. `first_mcb` must lie below the top, or the
// subtraction wraps.
DosArena::DosArena(Memory& memory, uint16_t first_mcb, uint16_t top_segment)
    : memory_(memory), first_mcb_(first_mcb), top_(top_segment) {
  memory_.fill(at(first_mcb_), 0, mcb::kBytes);
  memory_.write8(at(first_mcb_), kLast);
  memory_.write16(at(first_mcb_) + mcb::kOwner, 0);
  memory_.write16(at(first_mcb_) + mcb::kSize, static_cast<uint16_t>(top_ - first_mcb_ - 1));
}

bool DosArena::valid_mcb(uint16_t mcb) const {
  if (mcb < first_mcb_ || mcb >= top_) return false;
  uint8_t kind = memory_.read8(at(mcb));
  if (kind != kMiddle && kind != kLast) return false;
  // Added in 32 bits, so a corrupt size such as FFFFh runs past the top instead of wrapping to a
  // plausible segment.
  uint32_t end = uint32_t{mcb} + 1 + memory_.read16(at(mcb) + mcb::kSize);
  if (end > top_) return false;
  // A block that has a successor must leave room for that successor's MCB below the top; only the
  // last block may reach it.
  return kind == kLast || end < top_;
}

// Merges the free blocks that directly follow a free block into it. False when the chain is broken.
bool DosArena::merge_free_successors(uint16_t mcb) {
  while (memory_.read8(at(mcb)) == kMiddle) {
    uint16_t next = static_cast<uint16_t>(mcb + 1 + memory_.read16(at(mcb) + mcb::kSize));
    if (!valid_mcb(next)) return false;
    if (memory_.read16(at(next) + mcb::kOwner) != 0) break;
    // The absorbed MCB becomes part of the block, hence the extra 1: sizes 10h and 20h merge to
    // 31h. Copying the successor's kind first ends the loop when that was the 'Z' block.
    uint32_t merged = uint32_t{memory_.read16(at(mcb) + mcb::kSize)} + 1 + memory_.read16(at(next) + mcb::kSize);
    memory_.write8(at(mcb), memory_.read8(at(next)));
    memory_.write16(at(mcb) + mcb::kSize, static_cast<uint16_t>(merged));
  }
  return true;
}

// Cuts the block at `mcb` to `paragraphs`; the rest becomes a free block of its own.
void DosArena::split(uint16_t mcb, uint16_t paragraphs) {
  uint16_t size = memory_.read16(at(mcb) + mcb::kSize);
  if (size <= paragraphs) return;
  // Cutting a block of 20h to 10h puts the new MCB at `mcb` + 11h with size 0Fh. A surplus of one
  // paragraph gives a free block of size 0, which the next merge can absorb.
  uint16_t rest = static_cast<uint16_t>(mcb + 1 + paragraphs);
  memory_.fill(at(rest), 0, mcb::kBytes);
  // The rest inherits the old kind, so this must precede the 'M' written to the front block, or a
  // 'Z' would be lost and the chain would have no end.
  memory_.write8(at(rest), memory_.read8(at(mcb)));
  memory_.write16(at(rest) + mcb::kOwner, 0);
  memory_.write16(at(rest) + mcb::kSize, static_cast<uint16_t>(size - paragraphs - 1));
  memory_.write8(at(mcb), kMiddle);
  memory_.write16(at(mcb) + mcb::kSize, paragraphs);
  merge_free_successors(rest);
}

// Each step advances at least one paragraph and `valid_mcb` bounds it, so the walk ends even on
// damaged memory. A request nothing can satisfy, such as FFFFh, visits the whole chain and so
// reports the true largest size.
ArenaResult DosArena::allocate(uint16_t paragraphs, uint16_t owner) {
  uint16_t largest = 0;
  for (uint16_t mcb = first_mcb_;;) {
    if (!valid_mcb(mcb)) return {dos_error::kArenaDestroyed, 0, 0};
    bool free = memory_.read16(at(mcb) + mcb::kOwner) == 0;
    if (free && !merge_free_successors(mcb)) return {dos_error::kArenaDestroyed, 0, 0};
    // Read after the merge, which may have enlarged the block.
    uint16_t size = memory_.read16(at(mcb) + mcb::kSize);
    if (free && size >= paragraphs) {
      split(mcb, paragraphs);
      // Owner 0 would mark the block free again, so 8 stands in for it.
      memory_.write16(at(mcb) + mcb::kOwner, owner == 0 ? 8 : owner);
      return {0, static_cast<uint16_t>(mcb + 1), paragraphs};
    }
    if (free && size > largest) largest = size;
    if (memory_.read8(at(mcb)) == kLast) break;
    mcb = static_cast<uint16_t>(mcb + 1 + size);
  }
  return {dos_error::kInsufficientMemory, 0, largest};
}

// Only the owner changes; neighbours are joined by a later walk of `allocate` or `largest_free`,
// or by a `resize` beside them. Segment 0 is refused because its MCB would wrap to FFFFh.
ArenaResult DosArena::release(uint16_t segment) {
  uint16_t mcb = static_cast<uint16_t>(segment - 1);
  if (segment == 0 || !valid_mcb(mcb)) return {dos_error::kInvalidBlock, 0, 0};
  memory_.write16(at(mcb) + mcb::kOwner, 0);
  return {};
}

ArenaResult DosArena::resize(uint16_t segment, uint16_t paragraphs) {
  uint16_t mcb = static_cast<uint16_t>(segment - 1);
  if (segment == 0 || !valid_mcb(mcb)) return {dos_error::kInvalidBlock, 0, 0};
  uint16_t size = memory_.read16(at(mcb) + mcb::kSize);
  if (paragraphs <= size) {
    split(mcb, paragraphs);
    return {0, segment, paragraphs};
  }
  // Growing: take the free blocks that follow, if together they are large enough.
  uint32_t available = size;
  if (memory_.read8(at(mcb)) == kMiddle) {
    uint16_t next = static_cast<uint16_t>(mcb + 1 + size);
    if (!valid_mcb(next)) return {dos_error::kArenaDestroyed, 0, 0};
    if (memory_.read16(at(next) + mcb::kOwner) == 0) {
      if (!merge_free_successors(next)) return {dos_error::kArenaDestroyed, 0, 0};
      // The successor's MCB is gained too: a block of 10h before a free 20h can reach 31h. Growing
      // to 18h then takes it all and `split` gives back 31h - 18h - 1 = 18h.
      available += 1u + memory_.read16(at(next) + mcb::kSize);
      if (available >= paragraphs) {
        memory_.write8(at(mcb), memory_.read8(at(next)));
        memory_.write16(at(mcb) + mcb::kSize, static_cast<uint16_t>(available));
        split(mcb, paragraphs);
        return {0, segment, paragraphs};
      }
    }
  }
  // The size reported is what this block could reach where it stands, not the largest free block
  // elsewhere, since `resize` never moves a block.
  return {dos_error::kInsufficientMemory, 0, static_cast<uint16_t>(available)};
}

ArenaResult DosArena::largest_free() {
  uint16_t largest = 0;
  for (uint16_t mcb = first_mcb_;;) {
    if (!valid_mcb(mcb)) return {dos_error::kArenaDestroyed, 0, 0};
    bool free = memory_.read16(at(mcb) + mcb::kOwner) == 0;
    if (free && !merge_free_successors(mcb)) return {dos_error::kArenaDestroyed, 0, 0};
    uint16_t size = memory_.read16(at(mcb) + mcb::kSize);
    if (free && size > largest) largest = size;
    if (memory_.read8(at(mcb)) == kLast) break;
    mcb = static_cast<uint16_t>(mcb + 1 + size);
  }
  return {0, 0, largest};
}

// No validation here or in the next two functions: the caller must pass the first paragraph of a
// block on the chain, such as a segment `allocate` returned.
uint16_t DosArena::owner_of(uint16_t segment) const {
  return memory_.read16(at(static_cast<uint16_t>(segment - 1)) + mcb::kOwner);
}

uint16_t DosArena::size_of(uint16_t segment) const {
  return memory_.read16(at(static_cast<uint16_t>(segment - 1)) + mcb::kSize);
}

void DosArena::set_owner(uint16_t segment, uint16_t owner) {
  memory_.write16(at(static_cast<uint16_t>(segment - 1)) + mcb::kOwner, owner);
}

// Walks without merging, so owner 0 would list adjacent free blocks separately. A break found late
// also discards the blocks collected before it.
std::vector<DosArena::Block> DosArena::blocks_owned_by(uint16_t owner) const {
  std::vector<Block> blocks;
  for (uint16_t mcb = first_mcb_;;) {
    if (!valid_mcb(mcb)) return {};
    uint16_t size = memory_.read16(at(mcb) + mcb::kSize);
    if (memory_.read16(at(mcb) + mcb::kOwner) == owner) blocks.push_back({static_cast<uint16_t>(mcb + 1), size});
    if (memory_.read8(at(mcb)) == kLast) return blocks;
    mcb = static_cast<uint16_t>(mcb + 1 + size);
  }
}

bool DosArena::release_owned_by(uint16_t owner) {
  // Walk the whole chain once before changing anything, so that a broken chain stays as it was.
  for (uint16_t mcb = first_mcb_;;) {
    if (!valid_mcb(mcb)) return false;
    if (memory_.read8(at(mcb)) == kLast) break;
    mcb = static_cast<uint16_t>(mcb + 1 + memory_.read16(at(mcb) + mcb::kSize));
  }
  // This pass writes owners only, leaving kinds and sizes alone, so it follows the same path the
  // first pass checked.
  for (uint16_t mcb = first_mcb_;;) {
    if (!valid_mcb(mcb)) return false;
    if (memory_.read16(at(mcb) + mcb::kOwner) == owner) memory_.write16(at(mcb) + mcb::kOwner, 0);
    if (memory_.read8(at(mcb)) == kLast) return true;
    mcb = static_cast<uint16_t>(mcb + 1 + memory_.read16(at(mcb) + mcb::kSize));
  }
}

}  // namespace kv::pc
