// The DOS memory arena: a chain of memory control blocks (MCBs) over conventional memory.
//
// The layout of one MCB, the paragraph just below the block it describes, is in dos_layouts.h (mcb).
// The first MCB sits at `first_mcb`; each next one at mcb + 1 + size; the 'Z' block ends exactly at
// the top of conventional memory.
//
// Invariants (checked on every walk; a break in any of them is DOS error 7, "memory control blocks
// destroyed", and nothing is changed):
//   1. Every MCB on the chain carries 'M' or 'Z'.
//   2. The chain ends with 'Z' at or below the top of conventional memory.
// Allocation is first fit; adjacent free blocks are merged while walking, as DOS does. The function
// results are DOS error codes: 0 success, 7 chain destroyed, 8 insufficient memory, 9 invalid block.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos_layouts.h"
#include "platform/memory.h"

namespace kv::pc {

struct ArenaResult {
  uint8_t error = 0;        // DOS error code, 0 on success
  uint16_t segment = 0;     // allocate: the block's first paragraph
  uint16_t paragraphs = 0;  // on error 8: the largest size that could be had
};

class DosArena {
 public:
  DosArena(Memory& memory, uint16_t first_mcb, uint16_t top_segment);

  ArenaResult allocate(uint16_t paragraphs, uint16_t owner);
  ArenaResult release(uint16_t segment);
  ArenaResult resize(uint16_t segment, uint16_t paragraphs);
  // Size of the largest free block (after merging), or the error 7 when the chain is broken.
  ArenaResult largest_free();

  // Owner and size of the block that starts at `segment` (its MCB one paragraph below), for the loader.
  uint16_t owner_of(uint16_t segment) const;
  uint16_t size_of(uint16_t segment) const;
  void set_owner(uint16_t segment, uint16_t owner);
  struct Block {
    uint16_t segment = 0;
    uint16_t paragraphs = 0;
  };
  // The blocks owned by `owner`, in address order (empty when the chain is broken).
  std::vector<Block> blocks_owned_by(uint16_t owner) const;
  // Frees every block owned by `owner` (program end); returns false when the chain is broken.
  bool release_owned_by(uint16_t owner);

  uint16_t first_mcb() const { return first_mcb_; }
  uint16_t top_segment() const { return top_; }

 private:
  bool valid_mcb(uint16_t mcb) const;
  bool merge_free_successors(uint16_t mcb);
  void split(uint16_t mcb, uint16_t paragraphs);

  Memory& memory_;
  uint16_t first_mcb_;
  uint16_t top_;
};

}  // namespace kv::pc
