// The DOS memory arena: a chain of memory control blocks (MCBs) over conventional memory.
//
// Layout of one MCB, the paragraph just below the block it describes:
//   offset  size  meaning
//   0       1     'M' (4Dh) for a block that has a successor, 'Z' (5Ah) for the last block
//   1       2     owner: the PSP segment of the program that owns the block; 0 = free
//   3       2     size of the block in paragraphs, the MCB itself not counted
//   5       11    unused (DOS 4 keeps the owner's name at 8; we leave the bytes alone)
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

#include "platform/memory.h"

namespace kv::pc {

namespace dos_error {
inline constexpr uint8_t kInvalidFunction = 1;
inline constexpr uint8_t kFileNotFound = 2;
inline constexpr uint8_t kPathNotFound = 3;
inline constexpr uint8_t kTooManyOpenFiles = 4;
inline constexpr uint8_t kAccessDenied = 5;
inline constexpr uint8_t kInvalidHandle = 6;
inline constexpr uint8_t kArenaDestroyed = 7;
inline constexpr uint8_t kInsufficientMemory = 8;
inline constexpr uint8_t kInvalidBlock = 9;
inline constexpr uint8_t kInvalidEnvironment = 10;
inline constexpr uint8_t kInvalidFormat = 11;
inline constexpr uint8_t kInvalidAccess = 12;
inline constexpr uint8_t kInvalidData = 13;  // also: a host file too large for a DOS file position
inline constexpr uint8_t kInvalidDrive = 15;
inline constexpr uint8_t kCurrentDirectory = 16;
inline constexpr uint8_t kNotSameDevice = 17;
inline constexpr uint8_t kNoMoreFiles = 18;
inline constexpr uint8_t kWriteProtect = 19;
inline constexpr uint8_t kNotReady = 21;
inline constexpr uint8_t kGeneralFailure = 31;
inline constexpr uint8_t kFileExists = 80;   // also: the name is taken by a host link DOS does not follow
inline constexpr uint8_t kFailOnInt24 = 83;  // INT 24h answered "fail"
}  // namespace dos_error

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
